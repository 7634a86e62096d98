// The text renderer against the font's own bits: each cell's 9 x 16 dots,
// the colours through the attribute palette and the DAC, the blink and
// cursor phases, both text geometries.
#include "render/text_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "render/vga_font.h"

namespace skw::render {
namespace {

constexpr Pixel kBlack = 0x000000, kBlue = 0x0000AA, kGrey = 0xAAAAAA, kWhite = 0xFFFFFF, kYellow = 0xFFFF55,
                kBrown = 0xAA5500;

class TextRendererTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_GE(CreateAdapter(), 0); }
  void SetUp() override { bios::SetMode(bios::kColourText); }

  static void Put(int cell, std::uint8_t code, std::uint8_t attribute) {
    TheAdapter().video[cell * 2] = code;
    TheAdapter().video[cell * 2 + 1] = attribute;
  }
  std::vector<Pixel> Draw(Phase phase = {}) {
    const TextScreen s = ScreenOf(TheAdapter());
    std::vector<Pixel> pixels(static_cast<std::size_t>(kWidth) * HeightOf(s), 0xDEADBEEF);
    Render(s, phase, pixels.data());
    return pixels;
  }
  static Pixel At(const std::vector<Pixel>& p, int x, int y) {
    return p[static_cast<std::size_t>(y) * kWidth + x];
  }
};

// Every dot of a cell is the font's bit in the foreground or background
// colour; the ninth dot copies the eighth only for the line-drawing codes.
TEST_F(TextRendererTest, CellsAreTheFontsBits) {
  struct Case {
    std::uint8_t code;
    bool ninthRepeats;
    // clang-format off
  } const cases[] = {
      {'A', false},  {0x01, false}, {0xB0, false}, {0xB3, false}, {0xBF, false}, {0xC0, true},
      {0xC4, true},  {0xCD, true},  {0xDB, true},  {0xDF, true},  {0xE0, false}, {0xFE, false},
  };
  // clang-format on
  for (std::size_t i = 0; i < std::size(cases); ++i) Put(static_cast<int>(i), cases[i].code, 0x1E);
  const auto p = Draw();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "code " << std::hex << int(cases[i].code));
    for (int y = 0; y < 16; ++y) {
      const int bits = kFont8x16[cases[i].code][y];
      for (int x = 0; x < 9; ++x) {
        const bool on = x < 8 ? (bits >> (7 - x)) & 1 : cases[i].ninthRepeats && (bits & 1);
        ASSERT_EQ(At(p, static_cast<int>(i) * 9 + x, y), on ? kYellow : kBlue) << "dot " << x << "," << y;
      }
    }
  }
}

// The full block fills all 9 x 16 dots; codes 0, 32 and 255 draw nothing.
TEST_F(TextRendererTest, FullBlockFillsTheCellAndBlankCodesAreBlank) {
  const struct {
    std::uint8_t code;
    Pixel every;
  } cases[] = {{0xDB, kWhite}, {0x00, kBlue}, {0x20, kBlue}, {0xFF, kBlue}};
  for (const auto& c : cases) {
    Put(0, c.code, 0x1F);
    const auto p = Draw();
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 9; ++x) ASSERT_EQ(At(p, x, y), c.every) << int(c.code) << " at " << x << "," << y;
  }
}

// Colours go text colour -> attribute palette -> DAC, levels 0-63 scaled to
// 0-255; a faded DAC darkens every colour that uses it.
TEST_F(TextRendererTest, ColoursComeFromTheDac) {
  Adapter& a = TheAdapter();
  Put(0, 0xDB, 0x06);  // brown: palette entry 20
  Put(1, 0xDB, 0x0F);  // white: 63
  EXPECT_EQ(At(Draw(), 0, 0), kBrown);
  EXPECT_EQ(At(Draw(), 9, 0), kWhite);

  const struct {
    std::uint8_t r, g, b;
    Pixel pixel;
  } levels[] = {{0, 0, 0, 0x000000}, {63, 63, 63, 0xFFFFFF}, {1, 21, 42, 0x0455AA}, {32, 10, 62, 0x8128FA}};
  for (const auto& l : levels) {
    a.dac[63 * 3] = l.r, a.dac[63 * 3 + 1] = l.g, a.dac[63 * 3 + 2] = l.b;
    EXPECT_EQ(At(Draw(), 9, 0), l.pixel) << int(l.r) << " " << int(l.g) << " " << int(l.b);
  }
  // A fade halfway: every DAC level halved.
  bios::LoadDefaultPalette();
  for (auto& level : a.dac) level /= 2;
  EXPECT_EQ(At(Draw(), 0, 0), 0x552800u);  // 21,10,0
  EXPECT_EQ(At(Draw(), 9, 0), 0x7D7D7Du);  // 31,31,31
  // The attribute palette redirects a colour to another entry.
  a.attributePalette[15] = 1;
  EXPECT_EQ(At(Draw(), 9, 0), 0x000055u);
}

// Bit 7 blinks the foreground in the blink phase's off half; the background
// takes bits 4-6 only.
TEST_F(TextRendererTest, BlinkBothPhases) {
  Put(0, 0xDB, 0x9E);  // blinking yellow on blue
  Put(1, 0xDB, 0x1E);  // steady
  EXPECT_TRUE(HasBlink(ScreenOf(TheAdapter())));
  const struct {
    bool blinkOn;
    Pixel blinking, steady;
  } phases[] = {{true, kYellow, kYellow}, {false, kBlue, kYellow}};
  for (const auto& ph : phases) {
    const auto p = Draw({ph.blinkOn, true});
    EXPECT_EQ(At(p, 4, 8), ph.blinking) << ph.blinkOn;
    EXPECT_EQ(At(p, 8, 8), ph.blinking) << ph.blinkOn;
    EXPECT_EQ(At(p, 13, 8), ph.steady) << ph.blinkOn;
  }
  Put(0, 0xDB, 0x1E);
  EXPECT_FALSE(HasBlink(ScreenOf(TheAdapter())));
}

// With the attribute controller's blink bit off (int 10h AX=1003h BL=0),
// bit 7 is the background's intensity: a bright background in both phases
// of the blink clock, and nothing on the screen blinks. A mode set turns
// blink back on.
TEST_F(TextRendererTest, IceColoursBrightenTheBackground) {
  constexpr Pixel kBrightBlue = 0x5555FF, kBrightWhite = 0xFFFFFF;
  Put(0, ' ', 0x9E);   // bit 7 over blue: bright blue
  Put(1, 0xFE, 0xF0);  // a black square on bright white
  bios::SetBlink(false);
  EXPECT_FALSE(HasBlink(ScreenOf(TheAdapter())));
  for (const bool blinkOn : {true, false}) {
    const auto p = Draw({blinkOn, true});
    EXPECT_EQ(At(p, 4, 8), kBrightBlue) << blinkOn;
    EXPECT_EQ(At(p, 9 + 4, 8), kBlack) << blinkOn;
    EXPECT_EQ(At(p, 9 + 4, 0), kBrightWhite) << blinkOn;
  }
  bios::SetMode(bios::kColourText);
  EXPECT_TRUE(bios::Blinks());
  Put(0, ' ', 0x9E);
  EXPECT_EQ(At(Draw(), 4, 8), kBlue);
}

// The sequencer's 8-dot clock: 640 dots a line, every cell the font's eight
// columns with no ninth, the line-drawing codes too; the cursor a cell wide.
TEST_F(TextRendererTest, EightDotCharacters) {
  const std::uint8_t codes[] = {'A', 0xC4, 0xDB, 0xB3};
  for (int column = 0; column < 80; ++column) Put(column, codes[column % 4], 0x1E);
  bios::SetCharacterDots(8);
  bios::SetCursorShown(true);
  bios::SetCursorCell(79);
  const TextScreen s = ScreenOf(TheAdapter());
  ASSERT_EQ(WidthOf(s), 640);
  std::vector<Pixel> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0xDEADBEEF);
  Render(s, {}, pixels.data(), 640);
  for (int column = 0; column < 80; ++column)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool on = (kFont8x16[codes[column % 4]][y] >> (7 - x)) & 1;
        const bool cursor = column == 79 && (y == 13 || y == 14);
        ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 640 + column * 8 + x], on || cursor ? kYellow : kBlue)
            << "column " << column << " dot " << x << "," << y;
      }
  EXPECT_EQ(pixels[static_cast<std::size_t>(kHeight) * 640], 0xDEADBEEF);  // nothing past 640 x 400
  bios::SetMode(bios::kColourText);
  EXPECT_EQ(bios::CharacterDots(), 9);
  EXPECT_EQ(WidthOf(ScreenOf(TheAdapter())), kWidth);
}

// 80 x 25 draws 16 lines of the 8 x 16 font a row, 80 x 50 eight lines of the
// 8 x 8 font: 400 lines either way, the last row at the bottom.
TEST_F(TextRendererTest, TwentyFiveAndFiftyRows) {
  const struct {
    int rows;
    int lineHeight;
    const std::uint8_t* glyphA;
  } geometries[] = {{25, 16, kFont8x16['A']}, {50, 8, kFont8x8['A']}};
  for (const auto& g : geometries) {
    bios::SetTextRows(g.rows);
    Put((g.rows - 1) * 80 + 79, 'A', 0x07);
    const TextScreen s = ScreenOf(TheAdapter());
    ASSERT_EQ(s.rows, g.rows);
    ASSERT_EQ(HeightOf(s), kHeight);
    const auto p = Draw();
    for (int y = 0; y < g.lineHeight; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(At(p, 711 + x, kHeight - g.lineHeight + y), (g.glyphA[y] >> (7 - x)) & 1 ? kGrey : kBlack)
            << g.rows << " rows, dot " << x << "," << y;
  }
}

// The cursor covers the scan lines the CRTC gives, nine dots wide, in the
// cell's foreground, only in its phase and only while shown.
TEST_F(TextRendererTest, CursorAsTheCrtcShapesIt) {
  Adapter& a = TheAdapter();
  Put(81, ' ', 0x1E);
  bios::SetCursorCell(81);
  auto cursorLines = [&](Phase phase) {
    const auto p = Draw(phase);
    std::vector<int> lines;
    for (int y = 16; y < 32; ++y) {
      bool all = true;
      for (int x = 9; x < 18; ++x) all = all && At(p, x, y) == kYellow;
      if (all) lines.push_back(y - 16);
    }
    return lines;
  };
  EXPECT_TRUE(cursorLines({}).empty()) << "hidden after a mode set";
  bios::SetCursorShown(true);
  EXPECT_EQ(cursorLines({}), (std::vector<int>{13, 14})) << "the BIOS shape";
  EXPECT_TRUE(cursorLines({true, false}).empty()) << "the off phase";
  a.crtcRegisters[crtc::kCursorStart] = 0;
  a.crtcRegisters[crtc::kCursorEnd] = 15;
  EXPECT_EQ(cursorLines({}).size(), 16u) << "a block cursor";
  a.crtcRegisters[crtc::kCursorStart] = 9;
  a.crtcRegisters[crtc::kCursorEnd] = 3;
  EXPECT_TRUE(cursorLines({}).empty()) << "start after end shows none";
}

TEST(Phase, CursorTurnsTwiceAsOftenAsBlink) {
  // 70 frames a second: the cursor turns every 8 frames, blink every 16.
  const struct {
    double ms;
    bool blinkOn, cursorOn;
  } times[] = {
      {0, true, true}, {120, true, false}, {230, false, true}, {350, false, false}, {460, true, true}};
  for (const auto& t : times) {
    const Phase p = PhaseAt(t.ms);
    EXPECT_EQ(p.blinkOn, t.blinkOn) << t.ms;
    EXPECT_EQ(p.cursorOn, t.cursorOn) << t.ms;
  }
  EXPECT_NEAR(UntilNextPhase(100, true), 8000.0 / 70 - 100, 1e-9);
  EXPECT_NEAR(UntilNextPhase(100, false), 16000.0 / 70 - 100, 1e-9);
}

}  // namespace
}  // namespace skw::render
