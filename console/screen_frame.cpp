/*
 * Copies the adapter's state into a frame that can be drawn without looking at the adapter again.
 * Colours go through the attribute palette and then the DAC, so a change to either shows in the
 * next capture.
 */
#include "console/screen_frame.h"

#include "platform/bios.h"
#include "render/text_renderer.h"

namespace skw {

Rgb TextColour(const Adapter& a, int colour) {
  // A DAC entry takes three bytes in a row: entry 20 is at 60, 61 and 62.
  const int entry = a.attributePalette[colour & 15];
  using render::ScaleLevel;
  return {ScaleLevel(a.dac[entry * 3]), ScaleLevel(a.dac[entry * 3 + 1]), ScaleLevel(a.dac[entry * 3 + 2])};
}

void CaptureFrame(const Adapter& a, bool blinkOn, ScreenFrame& frame) {
  const std::uint8_t mode = a.bios[bda::kVideoMode];
  frame.rows = a.bios[bda::kRowsMinusOne] + 1;
  frame.cells.resize(static_cast<std::size_t>(frame.rows) * 80);
  frame.hasBlink = false;
  for (int c = 0; c < 16; ++c) frame.palette[c] = TextColour(a, c);

  // Nothing is drawn in the graphics mode: it is only passed through.
  if (mode == bios::kGraphics640) {
    for (auto& cell : frame.cells) cell = FrameCell{' ', 0x00};
    frame.cursorShown = false;
    return;
  }
  // The page offset is in bytes, low byte first: 00h, 10h gives 1000h.
  const std::uint8_t* video = (mode == bios::kMonoText ? a.monoVideo : a.video) +
                              (a.bios[bda::kPageOffset] | a.bios[bda::kPageOffset + 1] << 8);
  for (std::size_t i = 0; i < frame.cells.size(); ++i) {
    std::uint8_t code = video[i * 2];
    const std::uint8_t attribute = video[i * 2 + 1];
    if (code == 0 || code == 255) code = ' ';
    // Bit 7 blinks the character; the background has three bits.
    if (attribute & 0x80) {
      // Set in both phases, so the caller knows that the frame will change even while the
      // character is visible.
      frame.hasBlink = true;
      if (!blinkOn) code = ' ';
    }
    frame.cells[i] = FrameCell{code, static_cast<std::uint8_t>(attribute & 0x7F)};
  }
  // The cursor position counts cells, not bytes: 165 is row 2, column 5. Bit 5 of the start
  // register hides it.
  const int cursor = a.crtcRegisters[crtc::kCursorHigh] << 8 | a.crtcRegisters[crtc::kCursorLow];
  frame.cursorShown = (a.crtcRegisters[crtc::kCursorStart] & 0x20) == 0 && cursor < frame.rows * 80;
  frame.cursorRow = cursor / 80;
  frame.cursorColumn = cursor % 80;
}

}  // namespace skw
