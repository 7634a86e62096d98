// SKW_SCREEN: the displayed screen written at a program's end, as a
// ScreenImage (FDh, B800h, offset 0, rows x 160, then those bytes of video
// memory), so that tests and pictures can look at it.
#pragma once

#include <string>

namespace skw {

// Nothing when `path` is empty.
void WriteScreenFile(const std::string& path);

}  // namespace skw
