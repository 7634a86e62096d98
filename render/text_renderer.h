// The adapter's text screen as pixels, as a VGA draws it: 80 cells of 9 dots
// (720 wide), 16 scan lines a row in 80 x 25 and 8 in 80 x 50 (400 high
// either way). Plain code over memory: the window console, the screen
// pictures and the tests share it.
#pragma once

#include <cstdint>

#include "platform/adapter.h"

namespace skw::render {

inline constexpr int kColumns = 80;
inline constexpr int kCellWidth = 9;
inline constexpr int kWidth = kColumns * kCellWidth;  // 720
inline constexpr int kHeight = 400;

// One pixel: 0x00RRGGBB.
using Pixel = std::uint32_t;

// What the VGA reads to draw a frame.
struct TextScreen {
  const std::uint8_t* cells = nullptr;  // code and attribute bytes, rows x 80
  int rows = 25;
  int lineHeight = 16;                             // scan lines a row: 16 (8 x 16 font) or 8 (8 x 8 font)
  const std::uint8_t* dac = nullptr;               // 256 x red, green, blue (0-63)
  const std::uint8_t* attributePalette = nullptr;  // text colour -> DAC entry
  bool blank = false;                              // a graphics mode: nothing drawn
  bool cursorShown = false;
  int cursorCell = 0;
  int cursorStart = 0, cursorEnd = 0;  // scan lines of the cursor in its cell
};

// The two blink clocks of the VGA, both counted in frames of its 70 Hz
// refresh: the cursor turns every 8 frames, blinking characters every 16.
struct Phase {
  bool blinkOn = true;   // blinking characters are showing their foreground
  bool cursorOn = true;  // the cursor is showing
};
Phase PhaseAt(double ms);
// Milliseconds from `ms` to the next turn of the cursor's clock, or of the
// blink clock alone.
double UntilNextPhase(double ms, bool cursor);

// The screen the adapter displays now (mode, rows, page, colour registers,
// CRTC cursor location and shape).
TextScreen ScreenOf(const Adapter& a);

inline int HeightOf(const TextScreen& s) { return s.rows * s.lineHeight; }

// Some cell blinks, so the picture changes with the blink clock.
bool HasBlink(const TextScreen& s);

// Draws the screen into `out`: 720 x HeightOf(s) pixels, `pitch` pixels from
// one line to the next.
void Render(const TextScreen& s, Phase phase, Pixel* out, int pitch = kWidth);

// A DAC level 0-63 as 0-255.
inline std::uint8_t ScaleLevel(std::uint8_t level) {
  return static_cast<std::uint8_t>((level & 0x3F) * 255 / 63);
}

}  // namespace skw::render
