// What the adapter shows at one moment, as glyphs and true colours: the
// attribute of each cell goes through the attribute palette and the DAC, so
// that a palette fade shows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/adapter.h"

namespace skw {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct TermCell {
  char32_t glyph = U' ';
  Rgb fg, bg;
  bool operator==(const TermCell&) const = default;
};

struct ScreenFrame {
  int rows = 25;
  std::vector<TermCell> cells;  // rows x 80
  bool hasBlink = false;        // some cell blinks: the frame changes by time
  bool cursorShown = false;
  int cursorRow = 0, cursorColumn = 0;  // 0-based
};

// The RGB colour of text colour 0-15 under the adapter's current registers.
Rgb TextColour(const Adapter& a, int colour);

// Captures the adapter; `blinkOn` is the phase of the blink clock (blinking
// characters show only while it is on).
void CaptureFrame(const Adapter& a, bool blinkOn, ScreenFrame& frame);

}  // namespace skw
