// ANSI art into a picture: the art is drawn by the viewer's own interpreter
// on an 80 x 50 screen, and the picture takes its top-left cells.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/skwpic/picfile.h"

namespace skw::picfile {

// Precondition: the emulated PC is running (StartPc). A SAUCE record and a
// trailing end-of-file byte are ignored.
PicFile FromAnsi(std::string_view ansi, const std::string& name, int width, int height);

}  // namespace skw::picfile
