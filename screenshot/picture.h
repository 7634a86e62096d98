// A screen as a picture: RGB pixels, scaled to the 4:3 of a VGA monitor when
// asked, written as PNG or as an HTML page of the same cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/text_renderer.h"

namespace skw::shot {

// width x height dots, left to right and top to bottom: either the number
// of the text colour each shows, with the 16 colours' RGB in `palette`, or
// (`scanLines` empty) each one's 0x00RRGGBB in `pixels`. The numbers lie as
// a PNG file of 4 bits a dot holds them before compression, so that a drawn
// picture is compressed where it was drawn: each scan line a filter byte
// (0, none) and then the numbers two to a byte, the left one high.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> scanLines;
  std::vector<render::Pixel> palette;
  std::vector<render::Pixel> pixels;
};

// The bytes of one of the picture's scan lines, its filter byte included.
inline std::size_t ScanLineBytes(int width) { return 1 + (static_cast<std::size_t>(width) + 1) / 2; }
// The colour number of dot x of scan line y.
inline std::uint8_t NumberAt(const Picture& p, int x, int y) {
  const std::uint8_t pair = p.scanLines[ScanLineBytes(p.width) * y + 1 + x / 2];
  return x % 2 ? pair & 0x0F : pair >> 4;
}

// The screen drawn at scale 1 in colour numbers: 720 (or 640 in 8-dot
// characters) x rows x line height, square pixels.
Picture Draw(const render::TextScreen& screen);

// The picture with every dot in RGB.
Picture InRgb(const Picture& picture);

// A block of cells of a screen drawn at scale 1: `width` x `height` cells
// from `column`, `row` (counted from 1, as the screen counts them), each
// `cellWidth` dots wide and `lineHeight` lines high. The block lies inside
// the picture.
struct CellBlock {
  int column = 1, row = 1, width = 0, height = 0;
};
Picture Crop(const Picture& whole, int cellWidth, int lineHeight, const CellBlock& block);

// As a 4:3 monitor shows 720 x 400 (or 640 x 400), in RGB: a line of
// `lineWidth` dots -> 960 wide, every scan line 1.8 high (scaled alike for a
// taller or a narrower picture). Each output pixel is the area-weighted mean
// of the source pixels it covers, so lines stay even and edges clean.
Picture ToAspect(const Picture& square, int lineWidth = render::kWidth);

// Writes the file as screenshot/output_file.h says (a regular file whole or
// not at all). False with `error` set on failure.
bool WritePng(const Picture& picture, const std::string& path, std::string& error);

// A self-contained page: the cells as text (code page 437 as Unicode) in
// runs of inline colours, on the VGA's 9 x 16 grid where the browser allows.
std::string HtmlPage(const render::TextScreen& screen, const std::string& title);
bool WriteWhole(const std::string& bytes, const std::string& path, std::string& error);

}  // namespace skw::shot
