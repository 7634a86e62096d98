// What the terminal shows of the screen at one moment: the character and
// colours of each cell, and the true colours of the sixteen text colours (so
// that a palette fade shows), taken from render/'s screen view.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/adapter.h"
#include "render/screen_view.h"

namespace skw {

using render::Rgb;
using render::TextColour;

// A cell as the terminal shows it: the code page 437 character (a blank for
// 0, 255 and a blinking character in its dark phase) and its colours, the
// foreground 0-15 in the low nibble and the background in the high one (0-7,
// or 0-15 where attribute bit 7 brightens the background).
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

// The frame of a screen; `blinkOn` is the phase of the blink clock (blinking
// characters show only while it is on).
void CaptureFrame(const render::TextScreen& screen, bool blinkOn, ScreenFrame& frame);
// The frame of what the adapter shows now.
void CaptureFrame(const Adapter& a, bool blinkOn, ScreenFrame& frame);

}  // namespace skw
