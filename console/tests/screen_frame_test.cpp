// What a frame takes from the adapter: the character, the colours without
// the blink bit, blanks for 0 and 255, and blinking characters only in the
// blink's bright phase; no more rows than the screen view, from inside video
// memory.
#include "console/screen_frame.h"

#include <gtest/gtest.h>

#include "platform/bios.h"

namespace skw {
namespace {

TEST(ScreenFrame, CellsFromVideoMemory) {
  CreateAdapter();
  bios::SetMode(bios::kColourText);
  Adapter& a = TheAdapter();
  const struct {
    std::uint8_t code, attribute;
    bool blinkOn;
    FrameCell cell;
    // clang-format off
  } cases[] = {
      {'A', 0x1E, true, {'A', 0x1E}},  {'A', 0x1E, false, {'A', 0x1E}}, {'A', 0x9E, true, {'A', 0x1E}},
      {'A', 0x9E, false, {' ', 0x1E}}, {'A', 0xF0, true, {'A', 0x70}},  {0, 0x07, true, {' ', 0x07}},
      {255, 0x4F, true, {' ', 0x4F}},  {0xDB, 0x0C, true, {0xDB, 0x0C}},
  };
  // clang-format on
  for (const auto& c : cases) {
    a.video[0] = c.code;
    a.video[1] = c.attribute;
    ScreenFrame frame;
    CaptureFrame(a, c.blinkOn, frame);
    EXPECT_EQ(frame.cells[0], c.cell) << int(c.code) << " " << int(c.attribute) << " " << c.blinkOn;
    EXPECT_EQ(frame.hasBlink, (c.attribute & 0x80) != 0);
    EXPECT_EQ(frame.Background(frame.cells[0]), TextColour(a, (c.attribute >> 4) & 7));
  }
}

// iCE colours: with the blink bit of the attribute controller off, bit 7 is
// the background's fourth bit, in either phase, and nothing blinks.
TEST(ScreenFrame, IceColoursKeepTheBackgroundsFourthBit) {
  CreateAdapter();
  bios::SetMode(bios::kColourText);
  bios::SetBlink(false);
  Adapter& a = TheAdapter();
  a.video[0] = 'A';
  a.video[1] = 0x9E;
  for (const bool blinkOn : {true, false}) {
    ScreenFrame frame;
    CaptureFrame(a, blinkOn, frame);
    EXPECT_EQ(frame.cells[0], (FrameCell{'A', 0x9E})) << blinkOn;
    EXPECT_FALSE(frame.hasBlink);
    EXPECT_EQ(frame.Background(frame.cells[0]), TextColour(a, 9));
  }
}

// Rows and a page no BIOS sets: the frame is the screen view's, its last
// cell the last of video memory, and the cursor off the screen is not shown.
TEST(ScreenFrame, HostileBiosStaysInsideVideoMemory) {
  CreateAdapter();
  bios::SetMode(bios::kColourText);
  Adapter& a = TheAdapter();
  a.bios[bda::kRowsMinusOne] = 255;
  a.bios[bda::kPageOffset] = 0xF0;
  a.bios[bda::kPageOffset + 1] = 0x7F;
  a.crtcRegisters[crtc::kCursorStart] = 0;
  a.crtcRegisters[crtc::kCursorHigh] = 0xFF;
  a.video[kVideoBytes - 2] = 'Z';
  a.video[kVideoBytes - 1] = 0x1E;
  a.monoVideo[0] = 'M';
  ScreenFrame frame;
  CaptureFrame(a, true, frame);
  EXPECT_EQ(frame.rows, render::kMaxRows);
  ASSERT_EQ(frame.cells.size(), static_cast<std::size_t>(render::kMaxRows) * 80);
  EXPECT_EQ(frame.cells.back(), (FrameCell{'Z', 0x1E}));
  EXPECT_FALSE(frame.cursorShown);
}

}  // namespace
}  // namespace skw
