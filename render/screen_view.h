// What the adapter shows at one moment, read from it in one place: the mode,
// the rows, the page, the colour or monochrome memory, the cursor and the
// sixteen text colours as they are now. Every console, the screen pictures,
// the tests and the benchmarks take the screen from here. The view is
// bounded whatever the BIOS data and the CRTC say: its cells lie inside
// video memory and its rows fit the VGA's 400 scan lines.
#pragma once

#include <cstdint>

#include "platform/adapter.h"

namespace skw::render {

inline constexpr int kColumns = 80;
// The most rows a text mode shows: 400 scan lines of the 8 x 8 font.
inline constexpr int kMaxRows = 50;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The RGB of text colour 0-15: the attribute palette names a DAC entry, whose
// levels are scaled to 0-255. A fade of the DAC shows in every colour.
Rgb TextColour(const Adapter& a, int colour);

// Codes 0 and 255 have no glyph: the VGA's font draws them empty, and a
// terminal or a page shows a blank for them.
inline constexpr std::uint8_t ShownCode(std::uint8_t code) { return code == 0 || code == 255 ? ' ' : code; }
// The Unicode character a text shows for a cell's code (code page 437).
char32_t ShownGlyph(std::uint8_t code);

// What the VGA reads to draw a frame.
struct TextScreen {
  const std::uint8_t* cells = nullptr;  // code and attribute bytes, rows x 80, inside video memory
  int rows = 25;                        // 1 to kMaxRows
  int lineHeight = 16;                  // scan lines a row: 16 (8 x 16 font) or 8 (8 x 8 font)
  Rgb palette[16];                      // text colour -> its RGB now
  bool blank = false;                   // a graphics mode: nothing drawn
  bool cursorShown = false;             // only where cursorCell lies on the screen
  int cursorCell = 0;
  int cursorStart = 0, cursorEnd = 0;  // scan lines of the cursor in its cell
  // The attribute controller's blink bit: attribute bit 7 blinks the
  // character; off, it brightens the background (sixteen backgrounds).
  bool blinks = true;
  int cellWidth = 9;  // dots a character, by the sequencer's clock: 9 or 8
};

// The screen the adapter displays now.
TextScreen ScreenOf(const Adapter& a);

inline int HeightOf(const TextScreen& s) { return s.rows * s.lineHeight; }

// The background colour 0-15 of an attribute: three bits while bit 7
// blinks, four when it brightens the background instead.
inline int BackgroundOf(const TextScreen& s, std::uint8_t attribute) {
  return s.blinks ? (attribute >> 4) & 7 : attribute >> 4;
}

// Some cell blinks, so the picture changes with the blink clock.
bool HasBlink(const TextScreen& s);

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

}  // namespace skw::render
