// The text screen's printing, scrolling and input rules, cell by cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/key_buffer.h"
#include "screen/text_screen.h"

namespace skw {
namespace {

// Prints through a TextScreen and reads the cells back from the adapter's video memory, two bytes
// each, character before attribute, with rows and columns counted from 1 as the screen counts
// them. The fixture labels all 25 rows before each test, so a scroll or a clear shows in which
// labels moved or vanished. Tests of typed input queue their keys, the closing Enter included,
// before calling AskLine, which keeps reading until Enter arrives.
std::uint8_t Char(int row, int column) { return TheAdapter().video[((row - 1) * 80 + column - 1) * 2]; }
std::uint8_t Attr(int row, int column) { return TheAdapter().video[((row - 1) * 80 + column - 1) * 2 + 1]; }
// Blanks are not trimmed, so expected strings must spell them out. A length running past column 80
// continues into the next row.
std::string RowText(int row, int column = 1, int length = 80) {
  std::string text;
  for (int c = column; c < column + length; ++c) text += static_cast<char>(Char(row, c));
  return text;
}

class TextScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    bios::SetMode(bios::kColourText);
    DropKeys();
    // The member was built before the mode was set, and its constructor takes the row count from
    // the BIOS, so it is built anew here.
    screen = TextScreen();
    // Every row labelled by its number, so a scroll shows where rows went.
    for (int row = 1; row <= 25; ++row) {
      screen.SetCursor(row, 1);
      // PrintText adds no line end, so labelling row 25 does not scroll the labels above it.
      screen.PrintText("r" + std::to_string(row));
    }
  }
  TextScreen screen;
};

TEST_F(TextScreenTest, LineEndOnTheLastRowScrollsTheRegionButNotTheLastRow) {
  screen.SetColour(7, 1);
  screen.SetCursor(25, 1);
  // LineEnd finds the cursor on row 25, moves it to row 24 and scrolls rows 1 to 24, which leaves
  // r25 in place.
  screen.PrintLine("");
  EXPECT_EQ(RowText(1, 1, 2), "r2");
  EXPECT_EQ(RowText(23, 1, 3), "r24");
  EXPECT_EQ(RowText(24, 1, 3), "   ");
  // The row freed by a scroll takes the current colour: background 1 shifted left four bits, plus
  // 7, is 0x17.
  EXPECT_EQ(Attr(24, 1), 0x17);
  EXPECT_EQ(RowText(25, 1, 3), "r25");
  EXPECT_EQ(screen.Row(), 24);
  EXPECT_EQ(screen.Column(), 1);
}

TEST_F(TextScreenTest, LineOnRow24ScrollsUpAndTheCursorStays) {
  screen.SetCursor(24, 1);
  // The x replaces the r of r24 before the line end lifts that row to 23.
  screen.PrintLine("x");
  EXPECT_EQ(RowText(23, 1, 3), "x24");
  EXPECT_EQ(screen.Row(), 24);
}

TEST_F(TextScreenTest, FullRowLeavesTheCursorPendingAndScrollsOnceAfterwards) {
  screen.SetCursor(24, 1);
  // Eighty characters from column 1 end at column 81. The line end stays pending until the next
  // glyph or line end, so filling row 24 does not scroll yet.
  screen.PrintText(std::string(80, 'a'));
  EXPECT_EQ(RowText(23, 1, 3), "r23");
  EXPECT_EQ(screen.Column(), 81);
  screen.PrintLine("");
  EXPECT_EQ(RowText(23, 1, 3), "aaa");
  EXPECT_EQ(RowText(22, 1, 3), "r23");
  EXPECT_EQ(screen.Row(), 24);
}

TEST_F(TextScreenTest, FitCheckMovesAStringThatCannotFinishTheRow) {
  struct Case {
    int column;
    std::string text;
    int expectRow, expectColumn;  // where the text starts
  };
  const Case cases[] = {
      {75, "12345678", 6, 1},  // six columns left: starts on the next row
      {75, "123456", 5, 75},   // exactly the rest of the row: stays
      {1, std::string(80, 'z'), 5, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    screen.SetCursor(5, c.column);
    // From column 75 there are 80 - 74 = 6 cells left: eight characters cause a line end first,
    // six do not. Text at column 1 is never moved, since a fresh row offers no more room.
    screen.PrintText(c.text);
    EXPECT_EQ(RowText(c.expectRow, c.expectColumn, static_cast<int>(c.text.size())), c.text)
        << "from column " << c.column;
  }
}

TEST_F(TextScreenTest, NumbersPrintWithSignPositionAndTrailingBlank) {
  const std::pair<long long, std::string> cases[] = {
      {25, " 25 "}, {-3, "-3 "}, {0, " 0 "}, {2147451344LL, " 2147451344 "}};
  for (const auto& [value, text] : cases) {
    screen.SetCursor(3, 1);
    screen.PrintNumber(value, false);
    // The x lands right after the number's trailing blank, which proves the blank was printed and
    // not merely left over in the row.
    screen.PrintText("x");
    EXPECT_EQ(RowText(3, 1, static_cast<int>(text.size()) + 1), text + "x") << value;
  }
}

TEST_F(TextScreenTest, ClearScreenSparesTheLastRow) {
  screen.SetColour(0, 3);
  screen.ClearScreen();
  EXPECT_EQ(RowText(1, 1, 3), "   ");
  // ClearScreen clears rows 1 to 24 in the current colour, so the far corner of row 24 must show
  // background 3 with foreground 0.
  EXPECT_EQ(Attr(24, 80), 0x30);
  EXPECT_EQ(RowText(25, 1, 3), "r25");
  EXPECT_EQ(screen.Row(), 1);
}

TEST_F(TextScreenTest, ScreenControlsMoveTheCursor) {
  struct Case {
    int row, column;
    char control;
    int expectRow, expectColumn;
  };
  // clang-format off
  const Case cases[] = {
      {5, 1, 9, 5, 9},     {5, 9, 9, 5, 17},    {5, 80, 28, 6, 1},  {24, 80, 28, 24, 80},
      {5, 1, 29, 4, 80},   {1, 1, 29, 1, 1},    {1, 5, 30, 1, 5},   {24, 5, 31, 24, 5},
      {7, 7, 11, 1, 1},    {7, 7, 13, 8, 1},    {7, 7, 10, 8, 1},   {3, 3, 31, 4, 3},
  };
  // clang-format on
  for (const auto& c : cases) {
    screen.SetCursor(c.row, c.column);
    // One character still fits at column 80, so the fit check adds no line end and the move comes
    // from the control alone. A tab prints at least one blank, which is why it goes from stop 9 to
    // 17.
    screen.PrintText(std::string(1, c.control));
    EXPECT_EQ(screen.Row(), c.expectRow)
        << "control " << int(c.control) << " at " << c.row << "," << c.column;
    EXPECT_EQ(screen.Column(), c.expectColumn)
        << "control " << int(c.control) << " at " << c.row << "," << c.column;
  }
}

TEST_F(TextScreenTest, SetTextSizeDoesNothingWhenUnchanged) {
  screen.SetTextSize(80, 25);
  EXPECT_EQ(RowText(7, 1, 2), "r7");
  screen.SetTextSize(80, 50);
  EXPECT_EQ(bios::TextRows(), 50);
  EXPECT_EQ(RowText(7, 1, 2), "  ");
  screen.SetTextSize(80, 25);
  EXPECT_EQ(screen.Rows(), 25);
}

// A viewer on the same adapter switched to 50 rows and was ended before it
// switched back: the size comes back from what the adapter shows.
TEST_F(TextScreenTest, SetTextSizeGoesByWhatTheAdapterShows) {
  bios::SetTextRows(50);
  // The screen still remembers 25 rows here while the adapter shows 50. Comparing with the
  // remembered count would return early and leave 50 rows showing.
  screen.SetTextSize(80, 25);
  EXPECT_EQ(bios::TextRows(), 25);
  EXPECT_EQ(screen.Rows(), 25);
  screen.SetTextSize(80, 50);
  bios::SetTextRows(25);
  screen.SetTextSize(80, 50);
  EXPECT_EQ(bios::TextRows(), 50);
}

TEST_F(TextScreenTest, VideoModeClearsAndReloadsTheDefaultColours) {
  // Spoils the first component of DAC entry 7, so the 42 expected below can only come from a
  // reload.
  TheAdapter().dac[7 * 3] = 0;
  screen.SetVideoMode(2);
  screen.SetVideoMode(0);
  EXPECT_EQ(RowText(25, 1, 3), "   ");
  EXPECT_EQ(TheAdapter().dac[7 * 3], 42);
}

TEST_F(TextScreenTest, SetColourFormsTheAttribute) {
  EXPECT_EQ(ColourAttribute(14, 1), 0x1E);
  // Bit 16 of the foreground becomes the top bit: 0x80 + 0x10 + 4 = 0x94. Backgrounds wrap at 8,
  // so 9 below counts as 1.
  EXPECT_EQ(ColourAttribute(20, 1), 0x94);
  EXPECT_EQ(ColourAttribute(7, 9), 0x17);
}

TEST_F(TextScreenTest, AskLineReadsOneItemAndRefusesASecond) {
  screen.SetCursor(10, 5);
  // The first line has text after its comma, so AskLine prints the notice on row 11 and reads
  // again on row 12. There the backspace removes z and q takes its cell.
  for (const char* key : {" ", "a", "b", ",", "c", "\r", "x", "y", "z", "\b", "q", "\r"}) PushKey(key);
  EXPECT_EQ(screen.AskLine(), "xyq");
  EXPECT_EQ(RowText(10, 5, 5), " ab,c");
  EXPECT_EQ(RowText(11, 1, 15), "Redo from start");
  EXPECT_EQ(RowText(12, 1, 4), "xyq ");
  EXPECT_EQ(screen.Row(), 13);
  EXPECT_FALSE(bios::CursorShown());
}

TEST_F(TextScreenTest, AskLineKeepsTheItemBeforeATrailingComma) {
  screen.SetCursor(10, 1);
  for (const char* key : {" ", "h", "i", ",", "\r"}) PushKey(key);
  // Nothing follows the comma, so the item is accepted: the leading blank is skipped and the text
  // ends before the comma.
  EXPECT_EQ(screen.AskLine(), "hi");
}

// Backspace blanks the cell of the character it takes back, wherever the
// typing stands: a pending column 81 included, and back across a wrap.
TEST_F(TextScreenTest, AskLineBackspaceBlanksTheCellOfTheCharacterItRemoves) {
  const struct {
    const char* what;
    int column;
    std::vector<const char*> keys;
    const char* item;
    std::string row10, row11;  // columns 75-80 of row 10, 1-3 of row 11
  } cases[] = {
      {"from the pending column 81", 78, {"a", "b", "c", "\b", "d", "\r"}, "abd", "   abd", "r11"},
      {"twice from column 81", 78, {"a", "b", "c", "\b", "\b", "e", "\r"}, "ae", "   ae ", "r11"},
      {"back across the wrap", 79, {"a", "b", "c", "\b", "\b", "x", "\r"}, "ax", "    ax", " 11"},
      {"inside the row", 75, {"a", "b", "\b", "c", "\r"}, "ac", "ac    ", "r11"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Relabels row 11, where the wrapping case types over the r of r11 and then blanks it.
    SetUp();
    screen.SetCursor(10, c.column);
    for (const char* key : c.keys) PushKey(key);
    EXPECT_EQ(screen.AskLine(), c.item);
    EXPECT_EQ(RowText(10, 75, 6), c.row10);
    EXPECT_EQ(RowText(11, 1, 3), c.row11);
  }
}

TEST(KeyClassification, PlainLettersShareTheCodesOfExtendedKeys) {
  // The letter P has code 80, so the value alone cannot tell it from extended key 80. TypeLine
  // therefore checks the key's length before its code.
  EXPECT_EQ(KeyValue("P"), KeyValue(ExtendedKey(80)));
  EXPECT_EQ(KeyValue(";"), 59);
  EXPECT_EQ(KeyValue(""), -1);
}

using TextScreenDeathTest = TextScreenTest;

TEST_F(TextScreenDeathTest, OutOfRangeArgumentsAreAnIllegalFunctionCall) {
  EXPECT_EXIT(screen.SetCursor(0, 1), testing::ExitedWithCode(1), "");
  // Column 81 is reached only by printing; SetCursor accepts 1 to 80.
  EXPECT_EXIT(screen.SetCursor(1, 81), testing::ExitedWithCode(1), "");
  EXPECT_EXIT(screen.SetTextSize(80, 43), testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace skw
