// SKW_SCREEN: the displayed screen written at a program's end as a screen
// file (platform/screen_image.h), so that tests and pictures can look at it.
#pragma once

#include <string>

namespace skw {

// Nothing when `path` is empty.
void WriteScreenFile(const std::string& path);

}  // namespace skw
