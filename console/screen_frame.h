// What the adapter shows at one moment: the character and colours of each
// cell, and the true colours of the sixteen text colours (the attribute
// palette and the DAC), so that a palette fade shows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/adapter.h"

namespace skw {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// A cell as the terminal shows it: the code page 437 character (a blank for
// 0, 255 and a blinking character in its dark phase) and its colours, the
// foreground 0-15 in the low nibble and the background 0-7 in the high one.
struct FrameCell {
  std::uint8_t code = ' ';
  std::uint8_t colours = 0x07;
  bool operator==(const FrameCell&) const = default;
};

struct ScreenFrame {
  int rows = 25;
  std::vector<FrameCell> cells;  // rows x 80
  Rgb palette[16];               // text colour -> its RGB now
  bool hasBlink = false;         // some cell blinks: the frame changes by time
  bool cursorShown = false;
  int cursorRow = 0, cursorColumn = 0;  // 0-based

  Rgb Foreground(FrameCell cell) const { return palette[cell.colours & 15]; }
  Rgb Background(FrameCell cell) const { return palette[cell.colours >> 4]; }
};

// The RGB colour of text colour 0-15 under the adapter's current registers.
Rgb TextColour(const Adapter& a, int colour);

// Captures the adapter; `blinkOn` is the phase of the blink clock (blinking
// characters show only while it is on).
void CaptureFrame(const Adapter& a, bool blinkOn, ScreenFrame& frame);

}  // namespace skw
