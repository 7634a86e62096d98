// Windows, their growth out of the centre, titles, shadows and the bevel box,
// compared with whole expected screens.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "screen/text_screen.h"
#include "screen/window_manager.h"

namespace skw {
namespace {

// Draws windows and bevel boxes into video memory and compares the result with a whole expected
// screen, so a stray cell anywhere fails as surely as a wrong frame. Capture turns page 0 into a
// Screen, PaintWindow builds the expected picture independently of the code under test, and Diff
// lists where the two part. Show lays down a background first where a test must tell untouched or
// recoloured cells from blank ones. Loops over cases call SetUp again so that each case starts
// from a fresh mode.
struct Cell {
  std::uint8_t ch = ' ', attr = 0x07;
  // Compares both bytes, so a cell with the right character in the wrong colour counts as
  // different.
  bool operator==(const Cell&) const = default;
};

// The 25 rows of page 0.
struct Screen {
  // Unset cells are blanks in 0x07, so a default Screen is the empty text screen that most
  // expectations start from.
  std::array<Cell, 25 * 80> cells;
  // Takes row 1 to 25 and column 1 to 80 and does not check them; column 81 would give the first
  // cell of the next row.
  Cell& at(int row, int column) { return cells[(row - 1) * 80 + column - 1]; }
  const Cell& at(int row, int column) const { return cells[(row - 1) * 80 + column - 1]; }
};

struct Box {
  // All four bounds are inclusive. For a window they hold the interior, with the frame one cell
  // outside; for a shadow they are the covered cells themselves.
  int top, left, bottom, right;
};

Screen Filled(std::uint8_t ch, std::uint8_t attr) {
  Screen s;
  s.cells.fill({ch, attr});
  return s;
}

Screen Capture() {
  // Returned by value, so a picture taken between two growth steps keeps its cells while the
  // drawing goes on.
  Screen s;
  const std::uint8_t* video = TheAdapter().video;
  for (std::size_t i = 0; i < s.cells.size(); ++i) s.cells[i] = {video[i * 2], video[i * 2 + 1]};
  return s;
}

void Show(const Screen& s) {
  std::uint8_t* video = TheAdapter().video;
  for (std::size_t i = 0; i < s.cells.size(); ++i) {
    video[i * 2] = s.cells[i].ch;
    video[i * 2 + 1] = s.cells[i].attr;
  }
}

// The first few cells where the screens differ; empty when they agree.
std::string Diff(const Screen& expected, const Screen& actual) {
  std::ostringstream out;
  int shown = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Cell& e = expected.at(row, column);
      const Cell& a = actual.at(row, column);
      if (e == a) continue;
      // Stops at the seventh difference, after six have been listed, to keep a failure message
      // readable.
      if (shown++ == 6) return out.str() + " ...";
      // Characters print in decimal and attributes in hex. The base sticks to the stream, so it is
      // set back to decimal before the next row and column are written.
      out << " (" << row << "," << column << ") wants " << int(e.ch) << "/" << std::hex << int(e.attr)
          << " has " << std::dec << int(a.ch) << "/" << std::hex << int(a.attr) << std::dec;
    }
  }
  return out.str();
}

// Frame characters as code page 437 codes: corners, edges and sides.
struct FrameCodes {
  std::uint8_t topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight;
};
constexpr FrameCodes kBlank{32, 32, 32, 32, 32, 32, 32, 32};
// The index is the style number handed to DrawWindow. Styles outside the table are expected to
// look like entry 0.
constexpr FrameCodes kStyle[] = {
    kBlank,
    {218, 196, 191, 179, 179, 192, 196, 217},  // ┌─┐ │ │ └─┘
    {201, 205, 187, 186, 186, 200, 205, 188},  // ╔═╗ ║ ║ ╚═╝
    {214, 196, 183, 186, 186, 211, 196, 189},  // ╓─╖ ║ ║ ╙─╜
    {213, 205, 184, 179, 179, 212, 205, 190},  // ╒═╕ │ │ ╘═╛
    {220, 220, 220, 221, 222, 223, 223, 223},  // ▄▄▄ ▌ ▐ ▀▀▀
};

// What a window with interior `b` looks like: its frame one cell outside,
// blanks inside, all in `attr`.
void PaintWindow(Screen& s, const Box& b, const FrameCodes& f, std::uint8_t attr) {
  // Interior rows 11 to 15 and columns 25 to 55 paint rows 10 to 16 and columns 24 to 56.
  for (int row = b.top - 1; row <= b.bottom + 1; ++row) {
    for (int column = b.left - 1; column <= b.right + 1; ++column) {
      const bool top = row == b.top - 1, bottom = row == b.bottom + 1;
      const bool left = column == b.left - 1, right = column == b.right + 1;
      std::uint8_t ch = ' ';
      // Top and bottom are tested before the sides, so the four corners get corner characters and
      // not side ones.
      if (top) ch = left ? f.topLeft : right ? f.topRight : f.top;
      else if (bottom) ch = left ? f.bottomLeft : right ? f.bottomRight : f.bottom;
      else if (left) ch = f.left;
      else if (right) ch = f.right;
      s.at(row, column) = {ch, attr};
    }
  }
}

class WindowManagerTest : public testing::Test {
 protected:
  void SetUp() override { bios::SetMode(bios::kColourText); }
  static std::int64_t Now() { return TheAdapter().clockMs.load(); }
};

TEST_F(WindowManagerTest, GrowsOutOfItsCentreOneDrawingPerStep) {
  struct Case {
    Box window;
    std::vector<Box> steps;
  };
  // The first window has its centre at row 13, column 40. Its left edge goes to 34, then 28, then
  // 22 held at 25, while the rows are already full after two steps.
  const Case cases[] = {
      // 31 x 5: rows grow by 1, columns by (5 / 2 + 31) / 5 = 6, clamped at 25 and 55.
      {{11, 25, 15, 55}, {{12, 34, 14, 46}, {11, 28, 15, 52}, {11, 25, 15, 55}}},
      // 1 x 5: rows grow by (0 + 5) / 1 = 5, the full height at once.
      {{5, 40, 9, 40}, {{5, 40, 9, 40}}},
      // 3 x 12: rows grow by (1 + 12) / 3 = 4 from an empty centre (rows 11..10).
      {{5, 40, 16, 42}, {{7, 40, 14, 42}, {5, 40, 16, 42}}},
  };
  for (const Case& c : cases) {
    SetUp();
    std::vector<Screen> drawn;
    const Box& w = c.window;
    // The delay of 15 makes the window grow in steps; a delay of 0 would draw it just once. The
    // callback takes a picture after each drawing.
    DrawWindow(w.top, w.left, w.bottom, w.right, 1, 15, 1, 15, 0, 14, "", 0, 1,
               [&] { drawn.push_back(Capture()); });
    // Must stop the test on a mismatch, because the loop below uses the index of a drawing to look
    // up its expected step.
    ASSERT_EQ(drawn.size(), c.steps.size()) << "window at row " << w.top << ", column " << w.left;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      // A new expected screen for each step: a larger box must wipe out the frame of the smaller
      // one before it.
      Screen expected;
      PaintWindow(expected, c.steps[i], kStyle[1], 0x1F);
      EXPECT_EQ(Diff(expected, drawn[i]), "") << "window at row " << w.top << ", step " << i + 1;
    }
  }
}

TEST_F(WindowManagerTest, ExplodeDelayPacesEachStepOnlyWhenPositive) {
  struct Case {
    int delay;
    int drawings;
    int msPerStep;  // 25 x (delay + 1) scan lines at 31.5 kHz, rounded
  };
  // Delay 15 waits 25 x 16 = 400 scan lines, about 12.7 ms, and delay 3 waits 100, about 3.2 ms. A
  // negative delay still grows in three steps but without waiting, and 0 draws the final box at
  // once.
  const Case cases[] = {{15, 3, 13}, {3, 3, 3}, {-1, 3, 0}, {0, 1, 0}};
  for (const Case& c : cases) {
    SetUp();
    std::vector<std::int64_t> drawnAt;
    const std::int64_t start = Now();
    DrawWindow(11, 25, 15, 55, 2, 7, 0, c.delay, 0, 7, "", 0, 1, [&] { drawnAt.push_back(Now() - start); });
    ASSERT_EQ(drawnAt.size(), static_cast<std::size_t>(c.drawings)) << "delay " << c.delay;
    // Each box is drawn before its own wait.
    for (int i = 0; i < c.drawings; ++i) EXPECT_EQ(drawnAt[i], i * c.msPerStep) << "delay " << c.delay;
    // The last drawing is followed by a wait too, so three steps of 13 ms take 39 ms in all.
    EXPECT_EQ(Now() - start, c.drawings * c.msPerStep) << "delay " << c.delay;
    Screen expected;
    PaintWindow(expected, {11, 25, 15, 55}, kStyle[2], 0x07);
    EXPECT_EQ(Diff(expected, Capture()), "") << "delay " << c.delay;
  }
}

TEST_F(WindowManagerTest, FrameStylesAndTheBlankBorderOfOtherValues) {
  const std::pair<int, FrameCodes> cases[] = {{0, kBlank},    {1, kStyle[1]}, {2, kStyle[2]},
                                              {3, kStyle[3]}, {4, kStyle[4]}, {5, kStyle[5]},
                                              {6, kBlank},    {-1, kBlank},   {9, kBlank}};
  for (const auto& [style, frame] : cases) {
    SetUp();
    // On a background of x, a blank border shows as overwritten cells; on an empty screen it could
    // be mistaken for no border.
    Show(Filled('x', 0x1E));
    DrawWindow(5, 10, 7, 13, style, 14, 4, 0, 0, 15, "", 0, 1);
    Screen expected = Filled('x', 0x1E);
    PaintWindow(expected, {5, 10, 7, 13}, frame, 0x4E);
    EXPECT_EQ(Diff(expected, Capture()), "") << "style " << style;
  }
}

TEST_F(WindowManagerTest, TitleIsCutToTheTopEdgeAndKeepsItsOwnColour) {
  struct Case {
    int right;  // the interior starts at column 30
    std::string title;
    std::string topRow;  // columns 29..right + 1
    int titleCells;
  };
  // clang-format off
  const Case cases[] = {
      {39, "ABCDEFGHIJKLMNOP", "\xC9[ABCDEFGH]\xBB", 8},   // n = 10: n + 2 - 4 characters
      {35, "Hi", "\xC9[Hi]\xCD\xCD\xBB", 2},               // fits
      {31, "Hi", "\xC9[]\xBB", 0},                          // n = 2: only the brackets
      {30, "Hi", "\xC9\xCD\xBB", 0},                        // n = 1: no title at all
      {35, "", "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xBB", 0},      // no title given
  };
  // clang-format on
  for (const Case& c : cases) {
    SetUp();
    DrawWindow(5, 30, 6, c.right, 2, 11, 1, 0, 0, 14, c.title, 0, 1);
    const Screen s = Capture();
    std::string row;
    for (int column = 29; column <= c.right + 1; ++column) row += static_cast<char>(s.at(4, column).ch);
    EXPECT_EQ(row, c.topRow) << "title '" << c.title << "' over " << c.right - 29 << " columns";
    for (int column = 29; column <= c.right + 1; ++column) {
      // Column 29 is the corner and 30 the opening bracket, so letters start at 31. Only they take
      // the title colour 14; the brackets stay in the frame's 0x1B.
      const bool text = column >= 31 && column < 31 + c.titleCells;
      EXPECT_EQ(s.at(4, column).attr, text ? 0x1E : 0x1B) << "column " << column;
    }
  }
}

TEST_F(WindowManagerTest, ShadowsOfEveryKind) {
  // Window interior rows 10..12, columns 20..30.
  struct Case {
    int shadow;
    std::vector<Box> areas;
    bool shade;  // shade characters, or only the attribute over what was there
    std::uint8_t attr;
  };
  // The framed window covers rows 9 to 13 and columns 19 to 31. Its shadow is that rectangle moved
  // one row down and two columns sideways, less what the window hides: two columns beside it and
  // one row below.
  const std::vector<Box> left = {{10, 17, 13, 18}, {14, 17, 14, 29}};
  const std::vector<Box> right = {{10, 32, 13, 33}, {14, 21, 14, 33}};
  // clang-format off
  const Case cases[] = {
      {0, {}, false, 0},         {-1, left, false, 0x00},  {-2, left, false, 0x08},
      {-3, right, false, 0x08},  {-9, right, false, 0x08}, {0x13, left, true, 0x13},
  };
  // clang-format on
  for (const Case& c : cases) {
    SetUp();
    // The x must survive under the negative kinds, which change only the attribute; the positive
    // kind replaces it with character 176 and serves as the attribute itself.
    Show(Filled('x', 0x1E));
    DrawWindow(10, 20, 12, 30, 1, 15, 4, 0, c.shadow, 15, "", 0, 1);
    Screen expected = Filled('x', 0x1E);
    PaintWindow(expected, {10, 20, 12, 30}, kStyle[1], 0x4F);
    for (const Box& a : c.areas)
      for (int row = a.top; row <= a.bottom; ++row)
        for (int column = a.left; column <= a.right; ++column)
          expected.at(row, column) = {c.shade ? std::uint8_t{176} : std::uint8_t{'x'}, c.attr};
    EXPECT_EQ(Diff(expected, Capture()), "") << "shadow " << c.shadow;
  }
}

TEST_F(WindowManagerTest, DrawsOnTheGivenPage) {
  // The smallest window: one interior cell at row 2, column 2, so the frame spans rows and columns
  // 1 to 3 and touches the corner of the page.
  DrawWindow(2, 2, 2, 2, 1, 7, 0, 0, -3, 7, "", 1, 1);
  EXPECT_EQ(Diff(Screen{}, Capture()), "");
  // A page holds 80 x 25 x 2 = 4000 bytes, but page 1 starts at 4096.
  const std::uint8_t* page1 = TheAdapter().video + 4096;
  EXPECT_EQ(page1[0], 218);
  EXPECT_EQ(page1[(2 * 80 + 2) * 2], 217);
  EXPECT_EQ(page1[(1 * 80 + 4) * 2 + 1], 0x08);  // the shadow beside row 2
}

TEST_F(WindowManagerTest, BevelBoxAroundAGrowingBlock) {
  struct Case {
    int colour;
    float mid, light, dark;
    std::uint8_t m, l, d;  // the colours they print in
  };
  const Case cases[] = {
      {7, 7, 15, 8, 7, 15, 8},
      {5, 12, 13, 8, 12, 13, 8},
      {3, 2.5f, 11.4f, 7.6f, 2, 11, 8},  // rounded to nearest, halves to even
  };
  for (const Case& c : cases) {
    SetUp();
    // Built after SetUp, because the constructor reads the row count of the mode then in force.
    TextScreen screen;
    const std::int64_t start = Now();
    // The bounds go top, bottom, left, right here, while DrawWindow takes top, left, bottom,
    // right.
    DrawBevelBox(screen, c.colour, c.mid, c.light, c.dark, 11, 15, 25, 55);
    EXPECT_EQ(Now() - start, 3 * 13) << "three steps of WaitScanLines(15)";

    Screen expected;
    // Multiplying by 0x11 puts the same colour in foreground and background, 7 giving 0x77, so the
    // half-block frame melts into one solid block.
    PaintWindow(expected, {11, 25, 15, 55}, kStyle[5], static_cast<std::uint8_t>(c.colour * 0x11));
    // The bevel lies one cell outside the frame. Its top edge uses the lower half block and its
    // bottom edge the upper half, so both touch the block.
    for (int column = 23; column <= 56; ++column) expected.at(9, column) = {220, c.l};
    // The two corners where the light and the dark edges meet are printed in the middle colour.
    expected.at(9, 57) = {220, c.m};
    expected.at(17, 23) = {223, c.m};
    for (int column = 24; column <= 57; ++column) expected.at(17, column) = {223, c.d};
    for (int row = 10; row <= 16; ++row) {
      expected.at(row, 23) = {219, c.l};
      expected.at(row, 57) = {219, c.d};
    }
    EXPECT_EQ(Diff(expected, Capture()), "") << "colour " << c.colour;
    EXPECT_EQ(screen.Row(), 17);  // column 1 of row bottom + 2
    EXPECT_EQ(screen.Column(), 1);
    // The box colours must not leak into what is printed next.
    EXPECT_EQ(screen.Attribute(), 0x07);
  }
}

TEST_F(WindowManagerTest, BevelBoxBlanksTheColumnsBesideIt) {
  // The blank columns would be invisible on an empty screen, where they equal the background, so
  // this test fills it with x first.
  Show(Filled('x', 0x1E));
  TextScreen screen;
  DrawBevelBox(screen, 7, 7, 15, 8, 11, 15, 25, 55);
  const Screen s = Capture();
  for (int row = 10; row <= 16; ++row) {
    // The outer parentheses are needed: the macro would otherwise split its arguments at the comma
    // inside the braces.
    EXPECT_EQ(s.at(row, 22), (Cell{' ', 0x07})) << "row " << row;
    EXPECT_EQ(s.at(row, 58), (Cell{' ', 0x07})) << "row " << row;
  }
  // Outside the box and its blank columns nothing changes.
  EXPECT_EQ(s.at(9, 22), (Cell{'x', 0x1E}));
  EXPECT_EQ(s.at(17, 58), (Cell{'x', 0x1E}));
  EXPECT_EQ(s.at(8, 40), (Cell{'x', 0x1E}));
}

}  // namespace
}  // namespace skw
