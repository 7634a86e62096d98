#include "render/text_renderer.h"

#include <algorithm>

#include "render/vga_font.h"

namespace skw::render {
namespace {

// The line-drawing codes, whose ninth dot repeats the eighth so that lines
// join across cells; every other code has a blank ninth dot.
bool ExtendsNinthDot(std::uint8_t code) { return code >= 0xC0 && code <= 0xDF; }

}  // namespace

void Render(const TextScreen& s, Phase phase, Pixel* out, int pitch) {
  Pixel colours[16];
  for (int c = 0; c < 16; ++c) colours[c] = PixelOf(s.palette[c]);
  const int height = HeightOf(s), width = WidthOf(s), cellWidth = s.cellWidth;
  if (pitch == 0) pitch = width;
  if (s.blank) {
    for (int y = 0; y < height; ++y)
      std::fill_n(out + static_cast<std::size_t>(y) * pitch, width, colours[0]);
    return;
  }
  const std::uint8_t* font = s.lineHeight == 8 ? &kFont8x8[0][0] : &kFont8x16[0][0];
  // A row's colours and glyphs once, then its scan lines.
  Pixel fgs[kColumns], bgs[kColumns];
  const std::uint8_t* glyphs[kColumns];
  bool ninth[kColumns];
  for (int row = 0; row < s.rows; ++row) {
    const std::uint8_t* cells = s.cells + row * kColumns * 2;
    for (int column = 0; column < kColumns; ++column) {
      const std::uint8_t code = cells[column * 2];
      const std::uint8_t attribute = cells[column * 2 + 1];
      bgs[column] = colours[BackgroundOf(s, attribute)];
      // Bit 7 blinks, where it is not the background's intensity: in the off
      // phase the foreground is drawn as background.
      const bool hidden = s.blinks && (attribute & 0x80) && !phase.blinkOn;
      fgs[column] = hidden ? bgs[column] : colours[attribute & 15];
      glyphs[column] = font + code * s.lineHeight;
      ninth[column] = ExtendsNinthDot(code);
    }
    for (int line = 0; line < s.lineHeight; ++line) {
      Pixel* p = out + static_cast<std::size_t>(row * s.lineHeight + line) * pitch;
      for (int column = 0; column < kColumns; ++column, p += cellWidth) {
        const Pixel fg = fgs[column], bg = bgs[column];
        const unsigned bits = glyphs[column][line];
        for (int x = 0; x < 8; ++x) p[x] = (bits << x) & 0x80 ? fg : bg;
        // An 8-dot clock leaves the ninth dot out.
        if (cellWidth == 9) p[8] = ninth[column] && (bits & 1) ? fg : bg;
      }
    }
  }
  if (s.cursorShown && phase.cursorOn && s.cursorStart <= s.cursorEnd) {
    // The cursor is drawn in the cell's foreground over its scan lines, the
    // whole cell wide.
    const int row = s.cursorCell / kColumns, column = s.cursorCell % kColumns;
    const Pixel fg = colours[s.cells[s.cursorCell * 2 + 1] & 15];
    const int last = std::min(s.cursorEnd, s.lineHeight - 1);
    for (int line = s.cursorStart; line <= last; ++line)
      std::fill_n(out + static_cast<std::size_t>(row * s.lineHeight + line) * pitch + column * cellWidth,
                  cellWidth, fg);
  }
}

}  // namespace skw::render
