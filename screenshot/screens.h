// Where skwshot's screens come from: a screen file, or a section of an ANSI
// archive as the viewer shows it. Each loads the adapter of this process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/text_renderer.h"
#include "viewer/art_file.h"

namespace skw::shot {

// The tallest whole piece a picture is made of (16,000 scan lines).
inline constexpr int kMostRows = 1000;

// Whether `path` names a screen file rather than ANSI art: named *.scn, or
// beginning with the header of a ScreenImage of B800h:0.
bool IsScreenFile(const std::string& path);

// A ScreenImage of video memory (FDh, B800h, offset 0, 4000 or 8000 bytes,
// then those bytes) as the headless console writes it. False with `error`
// when the file is short, long or not such an image.
bool LoadScreenFile(const std::string& path, std::string& error);

// Runs the viewer (SKW1.DAT beside this program, or in the magazine's folder
// of the install) headless on the section, in
// 25 rows ('A') or 50 ('B'), and takes the screen it shows at its prompt.
bool ShowSectionAtPrompt(const std::string& archive, const std::string& name, char mode, std::string& error);

// A whole piece as the viewer's loop draws it: its cells, and the screen of
// the rows it covers, in the 8 x 16 font, over those cells.
struct WholePiece {
  std::vector<std::uint8_t> cells;  // rows x 80 cells of code and attribute
  render::TextScreen screen;
};

// The whole section drawn by the viewer's own loader, loop and interpreter,
// as if on a screen as tall as the piece (up to kMostRows). Needs the PC
// started.
bool DrawWholeSection(const std::string& archive, const std::string& name, WholePiece& piece,
                      std::string& error);

// A file of art the same way, on the display its record asks for (iCE
// colours, 8 or 9 dots). Needs the PC started.
bool DrawWholeFile(const ArtFile& art, WholePiece& piece, std::string& error);

}  // namespace skw::shot
