// The adapter's text screen as pixels, as a VGA draws it: 80 cells of 9 dots
// (720 wide; 8 dots, 640 wide, when the sequencer clocks 8-dot characters),
// 16 scan lines a row in 80 x 25 and 8 in 80 x 50 (400 high either way),
// from the screen view of screen_view.h. Plain code over
// memory: the window console, the screen pictures and the tests share it.
#pragma once

#include <cstdint>

#include "render/screen_view.h"

namespace skw::render {

inline constexpr int kCellWidth = 9;
inline constexpr int kWidth = kColumns * kCellWidth;  // 720, the widest a screen is
inline constexpr int kHeight = 400;

// The dots a screen is wide: 720, or 640 in 8-dot characters.
inline int WidthOf(const TextScreen& s) { return kColumns * s.cellWidth; }

// One pixel: 0x00RRGGBB.
using Pixel = std::uint32_t;

inline Pixel PixelOf(Rgb c) { return Pixel{c.r} << 16 | Pixel{c.g} << 8 | c.b; }

// Draws the screen into `out`: WidthOf(s) x HeightOf(s) pixels, `pitch`
// pixels from one line to the next (0: the screen's width).
void Render(const TextScreen& s, Phase phase, Pixel* out, int pitch = 0);

}  // namespace skw::render
