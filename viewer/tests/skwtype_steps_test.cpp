// The viewer's steps in-process: the command line, the display loop's key
// swallowing, the prompt and the wait for Enter.
#include <gtest/gtest.h>

#include <string>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/key_buffer.h"
#include "screen/text_screen.h"
#include "viewer/skwtype.h"

namespace skw {
namespace {

TEST(ViewerCommand, SplitsNameAndModeLetter) {
  const struct {
    const char* line;
    bool complete;
    const char* section;
    char letter;
    int rows;
  } cases[] = {
      {"OPENER A", true, "OPENER", 'A', 25},
      {"OPENER B", true, "OPENER", 'B', 50},
      {"AW-03 X", true, "AW-03", 'X', 0},
      {"MY PIC B", true, "MY PIC", 'B', 50},
      {" B", true, "", 'B', 50},
      {"OPENERA", true, "OPENE", 'A', 25},  // the letter is the last character, whatever precedes it
      {"A", false, "", 0, 0},
      {"", false, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.line + "\"");
    const ViewerCommand command = ParseViewerCommand(c.line);
    EXPECT_EQ(command.complete, c.complete);
    EXPECT_EQ(command.section, c.section);
    EXPECT_EQ(command.modeLetter, c.letter);
    EXPECT_EQ(command.screenRows, c.rows);
  }
}

class ViewerStepsTest : public testing::Test {
 protected:
  void SetUp() override {
    bios::SetMode(bios::kColourText);
    DropKeys();
    screen = TextScreen();
    InitAnsiDisplay(ansi, screen);
    ClearAnsiWindow(ansi);
  }
  std::string Text(int row, int column, int length) const {
    std::string text;
    for (int c = column; c < column + length; ++c)
      text += static_cast<char>(TheAdapter().video[((row - 1) * 80 + c - 1) * 2]);
    return text;
  }
  std::uint8_t Attr(int row, int column) const {
    return TheAdapter().video[((row - 1) * 80 + column - 1) * 2 + 1];
  }
  static SectionLines Lines(std::initializer_list<const char*> text) {
    SectionLines lines;
    int n = 0;
    for (const char* line : text) lines.entries[++n] = line;
    lines.count = static_cast<std::int16_t>(n);
    return lines;
  }

  TextScreen screen;
  AnsiState ansi;
};

TEST_F(ViewerStepsTest, DrawingSwallowsOneKeyPerLine) {
  // Typed before the picture is drawn: Enter among them ends nothing.
  PushKey("\r");
  PushKey("x");
  PushKey("\r");
  PushKey("y");
  DrawSection(ansi, Lines({"one", "two", "three"}));
  KeyCode left;
  ASSERT_TRUE(PopKey(left));
  EXPECT_EQ(left, "y");
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(Text(2, 1, 3), "one");
  EXPECT_EQ(Text(4, 1, 5), "three");
}

TEST_F(ViewerStepsTest, EachLineStartsOnTheNextRowWithStateCarriedOver) {
  // The attribute and an unfinished sequence go on into the next line.
  DrawSection(ansi, Lines({"\x1b[1;31mred", "\x1b[4", "4mon blue", "\x1b[s", "\x1b[10Cx"}));
  EXPECT_EQ(Text(2, 1, 3), "red");
  EXPECT_EQ(Attr(2, 1), 0x0C);
  EXPECT_EQ(Text(4, 1, 7), "on blue");
  EXPECT_EQ(Attr(4, 1), 0x1C);
  // The line step sets the saved column, and cursor moves stay on the row.
  EXPECT_EQ(ansi.savedColumn, 1);
  EXPECT_EQ(Text(6, 11, 1), "x");
}

TEST_F(ViewerStepsTest, PromptAfterOneScroll) {
  DrawSection(ansi, Lines({"one", "two", "three"}));
  ShowPrompt(ansi, screen, 25);
  EXPECT_EQ(Text(1, 1, 3), "one");
  EXPECT_EQ(Text(3, 1, 5), "three");
  EXPECT_EQ(Text(25, 17, 48), "P r e s s    E n t e r    T o    C o n t i n u e");
  EXPECT_EQ(Text(25, 16, 1), " ");
  EXPECT_EQ(Text(25, 65, 1), " ");
  EXPECT_EQ(Attr(25, 17), 0x07);
}

TEST_F(ViewerStepsTest, NoPromptForAnotherMode) {
  DrawSection(ansi, Lines({"one"}));
  ShowPrompt(ansi, screen, 0);
  EXPECT_EQ(Text(1, 1, 3), "one");
  EXPECT_EQ(Text(25, 1, 80), std::string(80, ' '));
}

TEST_F(ViewerStepsTest, OnlyEnterEndsTheWait) {
  // Escape, other keys and an extended key whose last code is 13 are read
  // and ignored; the key after Enter stays for whoever reads next.
  for (const KeyCode& key : {KeyCode("\x1b"), KeyCode("x"), KeyCode("\0\r", 2), KeyCode("\r"), KeyCode("y")})
    PushKey(key);
  WaitForEnter();
  KeyCode left;
  ASSERT_TRUE(PopKey(left));
  EXPECT_EQ(left, "y");
}

}  // namespace
}  // namespace skw
