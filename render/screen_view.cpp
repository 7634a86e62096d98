/*
 * Turns the adapter's registers, palette and video memory into a description of the text screen to
 * draw, and times its blinking. ScreenOf gathers geometry, colours and cursor, and HasBlink
 * searches the cells of that result. PhaseAt and UntilNextPhase need only a time in milliseconds
 * and share the frame constants, so they agree on when a phase turns.
 */
#include "render/screen_view.h"

#include <algorithm>
#include <cmath>

#include "platform/bios.h"
#include "platform/cp437.h"

namespace skw::render {
namespace {

// One refresh of the VGA in text mode, 70 a second.
constexpr double kRefreshMs = 1000.0 / 70;
constexpr int kCursorFrames = 8;
constexpr int kBlinkFrames = 16;
constexpr std::size_t kRowBytes = kColumns * 2;

// A DAC level 0-63 as 0-255.
std::uint8_t ScaleLevel(std::uint8_t level) { return static_cast<std::uint8_t>((level & 0x3F) * 255 / 63); }

}  // namespace

Rgb TextColour(const Adapter& a, int colour) {
  const std::uint8_t* levels = a.dac + a.attributePalette[colour & 15] * 3;
  return {ScaleLevel(levels[0]), ScaleLevel(levels[1]), ScaleLevel(levels[2])};
}

char32_t ShownGlyph(std::uint8_t code) { return cp437::ToUnicode(ShownCode(code)); }

TextScreen ScreenOf(const Adapter& a) {
  TextScreen s;
  const std::uint8_t mode = a.bios[bda::kVideoMode];
  s.rows = std::min<int>(a.bios[bda::kRowsMinusOne] + 1, kMaxRows);
  // More rows than 25 take the 8 x 8 font: never more than 400 scan lines.
  s.lineHeight = s.rows > 25 ? 8 : 16;
  for (int c = 0; c < 16; ++c) s.palette[c] = TextColour(a, c);
  s.blank = mode == bios::kGraphics640;
  // The page starts on a cell, and all of its rows lie in video memory.
  const std::size_t asked = (a.bios[bda::kPageOffset] | a.bios[bda::kPageOffset + 1] << 8) & ~1u;
  // A page offset too near the end is pulled back until the last row fits.
  const std::size_t page = std::min(asked, kVideoBytes - static_cast<std::size_t>(s.rows) * kRowBytes);
  // The cells are not copied: the result points into the adapter's memory and must not outlive it.
  s.cells = (mode == bios::kMonoText ? a.monoVideo : a.video) + page;
  const std::uint8_t start = a.crtcRegisters[crtc::kCursorStart];
  s.cursorCell = a.crtcRegisters[crtc::kCursorHigh] << 8 | a.crtcRegisters[crtc::kCursorLow];
  s.cursorShown = !s.blank && (start & 0x20) == 0 && s.cursorCell < s.rows * kColumns;
  s.cursorStart = start & 0x1F;
  s.cursorEnd = a.crtcRegisters[crtc::kCursorEnd] & 0x1F;
  s.blinks = a.attributeMode & attr::kBlink;
  s.cellWidth = a.sequencerClocking & seq::kEightDots ? 8 : 9;
  return s;
}

bool HasBlink(const TextScreen& s) {
  if (s.blank || !s.blinks) return false;
  for (int i = 0; i < s.rows * kColumns; ++i)
    if (s.cells[i * 2 + 1] & 0x80) return true;
  return false;
}

Phase PhaseAt(double ms) {
  const long frame = static_cast<long>(std::floor(ms / kRefreshMs));
  return {frame / kBlinkFrames % 2 == 0, frame / kCursorFrames % 2 == 0};
}

// Two cursor phases make one blink phase, so waiting by the cursor misses no blink change. At 250
// ms the cursor turns in about 93 ms, the blink in about 207.
double UntilNextPhase(double ms, bool cursor) {
  const double period = (cursor ? kCursorFrames : kBlinkFrames) * kRefreshMs;
  return period - std::fmod(ms, period);
}

}  // namespace skw::render
