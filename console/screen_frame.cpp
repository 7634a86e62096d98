#include "console/screen_frame.h"

#include <algorithm>

namespace skw {

void CaptureFrame(const render::TextScreen& screen, bool blinkOn, ScreenFrame& frame) {
  frame.rows = screen.rows;
  frame.cells.resize(static_cast<std::size_t>(frame.rows) * render::kColumns);
  frame.hasBlink = false;
  std::copy(screen.palette, screen.palette + 16, frame.palette);
  frame.cursorShown = screen.cursorShown;
  frame.cursorRow = screen.cursorCell / render::kColumns;
  frame.cursorColumn = screen.cursorCell % render::kColumns;

  // Nothing is drawn in the graphics mode: it is only passed through.
  if (screen.blank) {
    for (auto& cell : frame.cells) cell = FrameCell{' ', 0x00};
    return;
  }
  for (std::size_t i = 0; i < frame.cells.size(); ++i) {
    std::uint8_t code = render::ShownCode(screen.cells[i * 2]);
    const std::uint8_t attribute = screen.cells[i * 2 + 1];
    // Bit 7 blinks the character, and the background has three bits; or,
    // with the attribute controller's blink off, it is the background's
    // fourth bit.
    if (!screen.blinks) {
      frame.cells[i] = FrameCell{code, attribute};
      continue;
    }
    if (attribute & 0x80) {
      frame.hasBlink = true;
      if (!blinkOn) code = ' ';
    }
    frame.cells[i] = FrameCell{code, static_cast<std::uint8_t>(attribute & 0x7F)};
  }
}

void CaptureFrame(const Adapter& a, bool blinkOn, ScreenFrame& frame) {
  CaptureFrame(render::ScreenOf(a), blinkOn, frame);
}

}  // namespace skw
