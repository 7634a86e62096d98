// The screen view against BIOS data and CRTC registers no BIOS would set: its
// cells stay inside the video memory of the mode, its rows inside the VGA's
// 400 scan lines, and a cursor off the screen is not shown.
#include "render/screen_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "render/text_renderer.h"

namespace skw::render {
namespace {

TEST(ScreenView, HostileBiosStaysInsideVideoMemory) {
  ASSERT_GE(CreateAdapter(), 0);
  Adapter& a = TheAdapter();
  struct Case {
    std::uint8_t mode, rowsMinusOne;
    std::uint16_t pageOffset, cursor;
    int rows, lineHeight;
    std::size_t page;
    bool cursorShown;
    // clang-format off
  } const cases[] = {
      {bios::kColourText,  24, 0,      1999,   25, 16, 0,                     true},
      {bios::kColourText,  49, 0,      3999,   50,  8, 0,                     true},
      {bios::kColourText, 255, 0,      0xFFFF, 50,  8, 0,                     false},
      {bios::kColourText,  29, 0,      2399,   30,  8, 0,                     true},
      {bios::kColourText,  24, 0x7FFF, 2000,   25, 16, kVideoBytes - 25 * 160, false},
      {bios::kColourText, 254, 0x7FF0, 3999,   50,  8, kVideoBytes - 50 * 160, true},
      {bios::kColourText,  24, 0x0FA1, 0,      25, 16, 0x0FA0,                true},
      {bios::kMonoText,   255, 0xFFFF, 0,      50,  8, kVideoBytes - 50 * 160, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rows " << c.rowsMinusOne + 1 << ", page " << c.pageOffset
                                    << ", cursor " << c.cursor);
    bios::SetMode(c.mode);
    bios::SetCursorShown(true);
    a.bios[bda::kRowsMinusOne] = c.rowsMinusOne;
    a.bios[bda::kPageOffset] = static_cast<std::uint8_t>(c.pageOffset);
    a.bios[bda::kPageOffset + 1] = static_cast<std::uint8_t>(c.pageOffset >> 8);
    a.crtcRegisters[crtc::kCursorHigh] = static_cast<std::uint8_t>(c.cursor >> 8);
    a.crtcRegisters[crtc::kCursorLow] = static_cast<std::uint8_t>(c.cursor);
    const TextScreen s = ScreenOf(a);
    const std::uint8_t* memory = c.mode == bios::kMonoText ? a.monoVideo : a.video;
    EXPECT_EQ(s.rows, c.rows);
    EXPECT_EQ(s.lineHeight, c.lineHeight);
    EXPECT_EQ(s.cells, memory + c.page);
    EXPECT_LE(s.cells + s.rows * kColumns * 2, memory + kVideoBytes);
    EXPECT_EQ(s.cursorShown, c.cursorShown);
    // Drawn into a frame of the window's size, nothing lands below it.
    std::vector<Pixel> pixels(static_cast<std::size_t>(kWidth) * kHeight * 2, 0xDEADBEEF);
    ASSERT_LE(HeightOf(s), kHeight);
    Render(s, {}, pixels.data());
    EXPECT_EQ(pixels[static_cast<std::size_t>(kWidth) * kHeight], 0xDEADBEEFu);
  }
}

// The cells as a text shows them: the code page's glyphs, with codes 0 and
// 255 as blanks.
TEST(ScreenView, ShownGlyphs) {
  const struct {
    std::uint8_t code;
    char32_t glyph;
  } cases[] = {{0, U' '}, {255, U' '}, {' ', U' '}, {'A', U'A'}, {0xDB, U'█'}, {0x01, U'☺'}, {0xE1, U'ß'}};
  for (const auto& c : cases) EXPECT_EQ(ShownGlyph(c.code), c.glyph) << int(c.code);
}

}  // namespace
}  // namespace skw::render
