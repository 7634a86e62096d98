// Where skwshot's screens come from: a screen file, or a section of an ANSI
// archive as the viewer shows it. Each loads the adapter of this process.
#pragma once

#include <string>

#include "render/text_renderer.h"

namespace skw::shot {

// A ScreenImage of video memory (FDh, B800h, offset 0, 4000 or 8000 bytes,
// then those bytes) as the headless console writes it. False with `error`
// when the file is short, long or not such an image.
bool LoadScreenFile(const std::string& path, std::string& error);

// Runs the viewer (SKW1.DAT beside this program, or in the magazine's folder
// of the install) headless on the section, in
// 25 rows ('A') or 50 ('B'), and takes the screen it shows at its prompt.
bool ShowSectionAtPrompt(const std::string& archive, const std::string& name, char mode, std::string& error);

// The whole section drawn by the viewer's own loader, loop and interpreter,
// never scrolled (up to the 204 rows video memory holds); `screen` is set to
// the rows the piece covers, in the 8 x 16 font. Needs the PC started.
bool DrawWholeSection(const std::string& archive, const std::string& name, render::TextScreen& screen,
                      std::string& error);

}  // namespace skw::shot
