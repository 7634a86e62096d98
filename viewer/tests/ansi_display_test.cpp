// The ANSI interpreter: byte streams against the cells, cursor and attribute
// they must leave, and the properties hostile art must not break.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/key_buffer.h"
#include "screen/text_screen.h"
#include "tests/support/run.h"
#include "viewer/ansi_display.h"
#include "viewer/tests/viewer_test_env.h"
#include "viewer/tests/visible_bytes.h"

namespace skw {
namespace {

// Attribute bytes run from 0 to 255, so -1 can't be mistaken for one that a case wants checked.
constexpr int kAnyAttribute = -1;

// A run of cells on one row, counted from 1. The length of `text` says how many cells are
// compared, and `attribute`, unless left at its default, must hold for each of them.
struct Cells {
  int row, column;
  std::string text;
  int attribute = kAnyAttribute;
};

// One row of the table below. The entries are filled by position, so `monochrome` and `rows` stand
// last and can be left out; a field put in before them shifts the meaning of the entries that do
// give them.
struct AnsiCase {
  const char* name;
  std::vector<std::string> parts;  // each part is one AnsiPrint call
  int row, column;                 // the interpreter's cursor afterwards
  // The attribute in force after the last part, as the video memory holds it: foreground in the
  // low four bits, background and blink in the high four. ESC[1;44m from the usual 0x07 gives
  // 0x1F: blue (1) behind, and 7 plus the bright bit 8 in front.
  int attribute;
  std::vector<Cells> cells;
  bool monochrome = false;
  int rows = 25;
};

// The parts spelled out, so that a failing case prints its input.
std::string Visible(const std::vector<std::string>& parts) {
  std::string out;
  // The bar is put between parts only, so a sequence split over two calls can be told from the
  // same bytes in one.
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? " | " : "") + test::VisibleBytes(parts[i]);
  return out;
}

// The displays the long streams are drawn on.
constexpr struct {
  bool monochrome;
  int rows;
} kDisplays[] = {{false, 25}, {true, 25}, {false, 50}};

// There is no SetUp: a test calls Start itself, because it chooses the display and the path, and
// may call it again to begin afresh. Until then `ansi` is not tied to a screen and the helpers
// below have nothing to read.
class AnsiTest : public testing::Test {
 protected:
  // A fresh colour (or monochrome) screen of `rows`, as the viewer starts;
  // prints take the shortcut beside the readable machine when `fastPath`.
  void Start(bool monochrome = false, int rows = 25, bool fastPath = kAnsiFastPathBuilt) {
    // Setting the mode undoes the rows and the monochrome byte that an earlier Start may have
    // left, which is why 25 rows need no call of their own.
    bios::SetMode(bios::kColourText);
    if (rows != 25) bios::SetTextRows(rows);
    // Only the BIOS data byte changes here. It comes before the screen and the interpreter are set
    // up, so that they find the monochrome display already in place.
    if (monochrome) SetBiosByte(bda::kVideoMode, bios::kMonoText);
    // Keys left from an earlier test would spoil the check that a cursor report puts nothing into
    // the key buffer.
    DropKeys();
    screen = TextScreen();
    InitAnsiDisplay(ansi, screen);
    // Set after InitAnsiDisplay, so the test's choice stands whatever that call leaves in the
    // field.
    ansi.fastPath = fastPath;
    // The cases count on blank cells in attribute 0x07 where they print nothing, and video memory
    // still holds what the last run drew.
    ClearAnsiWindow(ansi);
  }

  // A cell is two bytes, the character and then its attribute, in rows of 80. Row 2, column 3 is
  // cell 82, so its character is at byte 164 and its attribute at 165. Neither helper checks its
  // arguments.
  std::uint8_t Char(int row, int column) const { return ansi.video[((row - 1) * 80 + column - 1) * 2]; }
  std::uint8_t Attr(int row, int column) const { return ansi.video[((row - 1) * 80 + column - 1) * 2 + 1]; }
  std::string Text(int row, int column, int length) const {
    std::string text;
    // The columns are not held to 80: a run that goes past the right edge reads on into the next
    // row.
    for (int c = column; c < column + length; ++c) text += static_cast<char>(Char(row, c));
    return text;
  }

  // The cursor is where the state says, and the CRTC shows it there.
  void ExpectCursor(int row, int column) const {
    // The position is kept in three forms that must agree: row and column from 1, a byte offset
    // into video memory, and the cell that the BIOS reports. Row 5, column 12 is cell 4 * 80 + 11
    // = 331 and offset 662. The cell check catches a print that moves the state but forgets the
    // cursor on the display.
    EXPECT_EQ(ansi.row, row);
    EXPECT_EQ(ansi.column, column);
    EXPECT_EQ(ansi.videoOffset, ((row - 1) * 80 + column - 1) * 2);
    EXPECT_EQ(bios::CursorCell(), (row - 1) * 80 + column - 1);
  }

  TextScreen screen;
  AnsiState ansi;
};

// clang-format off
const AnsiCase kCases[] = {
    // Clearing
    {"ESC[2J blanks the window in the current attribute", {"abc\x1b[1;44m\x1b[10;10H\x1b[2J"}, 1, 1, 0x1F,
     {{1, 1, "   ", 0x1F}, {25, 78, "   ", 0x1F}}},
    {"ESC[J clears the same, whatever the parameter", {"\x1b[10;10Hxyz\x1b[44m\x1b[J"}, 1, 1, 0x17,
     {{10, 10, "   ", 0x17}, {1, 1, " ", 0x17}}},
    {"ESC[K blanks to the right edge, cursor stays", {"abcdef\x1b[44m\x1b[1;3H\x1b[K"}, 1, 3, 0x17,
     {{1, 1, "ab", 0x07}, {1, 3, "    ", 0x17}, {1, 80, " ", 0x17}, {2, 1, " ", 0x07}}},
    {"form feed resets the attribute and clears", {"\x1b[31mab\x0c"}, 1, 1, 0x07, {{1, 1, "  ", 0x07}}},

    // Positioning: empty parameters create none; 0 counts as 1; clamping
    {"ESC[;5H goes to row 5, column 1", {"\x1b[;5H"}, 5, 1, 7, {}},
    {"ESC[5;;10H skips the empty one", {"\x1b[5;;10H"}, 5, 10, 7, {}},
    {"ESC[0;0H is the top-left corner", {"\x1b[10;10H\x1b[0;0H"}, 1, 1, 7, {}},
    {"ESC[H is the top-left corner", {"\x1b[10;10H\x1b[H"}, 1, 1, 7, {}},
    {"ESC[12;40f as H", {"\x1b[12;40f"}, 12, 40, 7, {}},
    {"ESC[99;99H clamps to the window", {"\x1b[99;99H"}, 25, 80, 7, {}},
    {"ESC[99;99H clamps to 50 rows", {"\x1b[99;99H"}, 50, 80, 7, {}, false, 50},
    {"ESC[5A on row 3 stops at row 1", {"\x1b[3;7H\x1b[5A"}, 1, 7, 7, {}},
    {"ESC[0A moves one row", {"\x1b[5;5H\x1b[0A"}, 4, 5, 7, {}},
    {"ESC[10B stops at the bottom", {"\x1b[20;1H\x1b[10B"}, 25, 1, 7, {}},
    {"ESC[C twice", {"\x1b[C\x1b[C"}, 1, 3, 7, {}},
    {"ESC[10C stops at the right edge", {"\x1b[1;75H\x1b[10C"}, 1, 80, 7, {}},
    {"ESC[D at column 1 stays", {"\x1b[D"}, 1, 1, 7, {}},
    {"ESC[3D", {"\x1b[1;10H\x1b[3D"}, 1, 7, 7, {}},
    {"cursor moves never scroll", {"\x1b[2;1Htwo\x1b[25;1H\x1b[5B"}, 25, 1, 7, {{2, 1, "two"}}},
    {"ESC[s and ESC[u", {"\x1b[3;4H\x1b[s\x1b[10;10H\x1b[u"}, 3, 4, 7, {}},

    // Text controls
    {"tab from column 1 goes to 8", {"\t"}, 1, 8, 7, {}},
    {"tab from column 8 goes to 16", {"\x1b[1;8H\t"}, 1, 16, 7, {}},
    {"tab from column 79 goes to 80", {"\x1b[1;79H\t"}, 1, 80, 7, {}},
    {"tab at column 80 stays", {"\x1b[1;80H\t"}, 1, 80, 7, {}},
    {"tab writes nothing", {"\x1b[44mab\tc"}, 1, 9, 0x17, {{1, 1, "ab", 0x17}, {1, 3, "     ", 0x07}, {1, 8, "c", 0x17}}},
    {"carriage return", {"abc\rX"}, 1, 2, 7, {{1, 1, "Xbc"}}},
    {"backspace", {"abc\b\bX"}, 1, 3, 7, {{1, 1, "aXc"}}},
    {"backspace at the left edge", {"\bX"}, 1, 2, 7, {{1, 1, "X"}}},
    {"line feed on the bottom row scrolls", {"\x1b[2;1Htwo\x1b[44m\x1b[25;5Hz\n"}, 25, 6, 0x17,
     {{1, 1, "two"}, {24, 5, "z"}, {25, 1, "     ", 0x17}}},
    {"control codes without a rule show", {"\x01\x1a\x0e\x1c\x7f"}, 1, 6, 7, {{1, 1, "\x01\x1a\x0e\x1c\x7f"}}},

    // Writing: the wrap comes at once
    {"writing the last column wraps", {"\x1b[1;80HX"}, 2, 1, 7, {{1, 80, "X"}}},
    {"a long run wraps at the right edge and spares the cells after it",
     {"\x1b[2;1Hzzzzzzzzzzzz\x1b[1;77HABCDEFGHIJ"}, 2, 7, 7, {{1, 76, " ABCD"}, {2, 1, "EFGHIJzzzzzz "}}},
    {"a full row then CR LF leaves an empty row", {std::string(80, 'a') + "\r\nb"}, 3, 2, 7,
     {{1, 80, "a"}, {2, 1, " "}, {3, 1, "b"}}},
    {"the last cell of the bottom row scrolls", {"\x1b[2;1Htwo\x1b[44m\x1b[25;80HX"}, 25, 1, 0x17,
     {{1, 1, "two"}, {24, 80, "X", 0x17}, {25, 1, "   ", 0x17}, {25, 80, " ", 0x17}}},
    {"the bottom row scrolls in monochrome too", {"\x1b[2;1Htwo\x1b[25;80HX"}, 25, 1, 7,
     {{1, 1, "two"}, {24, 80, "X"}, {25, 80, " "}}, true},

    // Select graphic rendition
    {"ESC[1;34m is bright blue", {"\x1b[1;34mX"}, 1, 2, 0x09, {{1, 1, "X", 0x09}}},
    {"ESC[m resets", {"\x1b[1;31m\x1b[m"}, 1, 1, 0x07, {}},
    {"ESC[0m resets", {"\x1b[1;31;44m\x1b[0m"}, 1, 1, 0x07, {}},
    {"ESC[7m swaps", {"\x1b[7m"}, 1, 1, 0x70, {}},
    {"ESC[7m twice swaps back", {"\x1b[7m\x1b[7m"}, 1, 1, 0x07, {}},
    {"ESC[7m keeps bright and blink", {"\x1b[1;5;31;42m\x1b[7m"}, 1, 1, 0xCA, {}},
    {"ESC[7m keeps bright on the foreground", {"\x1b[1;31;42m\x1b[7m"}, 1, 1, 0x4A, {}},
    {"ESC[7m keeps blink on the background", {"\x1b[5;31;42m\x1b[7m"}, 1, 1, 0xC2, {}},
    {"ESC[7;7m swaps back in one", {"\x1b[1;5;31;42m\x1b[7;7m"}, 1, 1, 0xAC, {}},
    {"unknown renditions change nothing", {"\x1b[31;2;3;4;6;8;29;38;39;48;99m"}, 1, 1, 0x04, {}},
    {"monochrome keeps only bright and blink", {"\x1b[1;5;37;44mX"}, 1, 2, 0x8F, {{1, 1, "X", 0x8F}}, true},
    {"an empty parameter creates none", {"\x1b[;;31m"}, 1, 1, 0x04, {}},
    {"only ten parameters are stored", {"\x1b[1;1;1;1;1;1;1;1;1;1;31mX"}, 1, 2, 0x0F, {{1, 1, "X", 0x0F}}},

    // The 199 limit
    {"ESC[1990m shows the 0 and the m", {"\x1b[1990m"}, 1, 3, 0x07, {{1, 1, "0m", 0x07}}},
    {"199 is still a number", {"\x1b[199mX"}, 1, 2, 0x07, {{1, 1, "X"}}},
    {"digits past the tenth parameter still reach the limit", {"\x1b[1;1;1;1;1;1;1;1;1;1;19;9;9mX"}, 1, 4, 0x07,
     {{1, 1, "9mX", 0x07}}},

    // Sequences that are not
    {"ESC A shows the A", {"\x1b" "A"}, 1, 2, 7, {{1, 1, "A"}}},
    {"a second ESC starts again", {"\x1b\x1b[31mX"}, 1, 2, 0x04, {{1, 1, "X", 0x04}}},
    {"an unknown final character shows", {"\x1b[5Z"}, 1, 2, 7, {{1, 1, "Z"}}},
    {"a control code ends a sequence and acts", {"ab\x1b[3\rX"}, 1, 2, 7, {{1, 1, "Xb"}}},

    // Music
    {"a music sequence leaves no trace", {"a\x1b[MFT120 L4 CDE\x0e", "b"}, 1, 3, 7, {{1, 1, "ab "}}},
    {"music runs across lines", {"\x1b[MFab", "cd", "ef\x0eZ"}, 1, 2, 7, {{1, 1, "Z "}}},
    {"ESC[M then X shows the X", {"\x1b[MX"}, 1, 2, 7, {{1, 1, "X "}}},
    {"ESC[2;3M swallows its parameters", {"\x1b[2;3MX"}, 1, 2, 7, {{1, 1, "X "}}},
    {"ESC ends a music string and starts a sequence", {"\x1b[MFabc\x1b[31mZ"}, 1, 2, 0x04, {{1, 1, "Z", 0x04}, {1, 2, " "}}},

    // State lives across calls
    {"a sequence split across calls", {"\x1b[3", "1mX"}, 1, 2, 0x04, {{1, 1, "X", 0x04}}},
    {"ESC at the end of one call", {"\x1b", "[5;10H"}, 5, 10, 7, {}},
};
// clang-format on

// The ways a print can go: through the readable machine alone, and with the
// shortcut beside it where this build has one.
std::vector<bool> Paths() {
  // The readable machine goes first, so when both ways are wrong the first failure listed is the
  // one without the shortcut in it.
  if (kAnsiFastPathBuilt) return {false, true};
  return {false};
}

// Runs the table once for each path, on a new screen each time, so a case neither sees nor needs
// what the one before it left.
TEST_F(AnsiTest, EdgeCases) {
  for (const AnsiCase& c : kCases) {
    for (const bool fastPath : Paths()) {
      SCOPED_TRACE(std::string(c.name) + ": " + Visible(c.parts) + (fastPath ? " (shortcut)" : ""));
      Start(c.monochrome, c.rows, fastPath);
      // The parts go to the same `ansi` with no reset between them, so a sequence begun in one
      // part can end in the next.
      for (const std::string& part : c.parts) AnsiPrint(ansi, part);
      ExpectCursor(c.row, c.column);
      EXPECT_EQ(ansi.attribute, c.attribute);
      // Holds for the whole table: a case must finish its last sequence. One that stops inside a
      // sequence would fail here and belongs in the parser's own table, which states the expected
      // parser state for each case.
      EXPECT_EQ(ansi.parser.EscState(), 0);
      for (const Cells& cells : c.cells) {
        EXPECT_EQ(Text(cells.row, cells.column, static_cast<int>(cells.text.size())), cells.text)
            << "at row " << cells.row << ", column " << cells.column;
        // The text alone was asked for; without this the -1 would be compared with a real
        // attribute and fail.
        if (cells.attribute == kAnyAttribute) continue;
        for (int i = 0; i < static_cast<int>(cells.text.size()); ++i) {
          EXPECT_EQ(Attr(cells.row, cells.column + i), cells.attribute)
              << "attribute at row " << cells.row << ", column " << cells.column + i;
        }
      }
    }
  }
}

// Art that ends right after a sequence: the shortcut must read nothing past
// the last byte it is given. The bytes end at a page that cannot be read, so
// a read past them crashes the test.
TEST_F(AnsiTest, TheShortcutReadsNothingPastTheEndOfItsInput) {
  // Protection works on whole pages, and their size differs between systems, so it is asked for
  // and not assumed.
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Two pages side by side: the first takes the art, the second is closed to reading just below,
  // so the byte after the art lies in forbidden memory.
  void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
  // Each ends 16 bytes after an ESC, where the shortcut stops looking.
  const struct {
    // The lengths matter. ESC[1;31m is 7 bytes and takes 9 letters to make 16; ESC[5C is 4 bytes
    // and takes 12. A case changed to another length no longer ends where the shortcut stops
    // looking.
    std::string art, shown;
  } cases[] = {
      {"\x1B[1;31mABCDEFGHI", "ABCDEFGHI"},
      {"ab\x1B[1;31mABCDEFGHI", "abABCDEFGHI"},
      {"\x1B[5C0123456789AB", "     0123456789AB"},
  };
  // The first byte that can't be read.
  char* const end = static_cast<char*>(pages) + page;
  for (const auto& c : cases) {
    SCOPED_TRACE(test::VisibleBytes(c.art));
    // The art is moved up against the closed page. Printed straight from the std::string, a read
    // one byte too far would only meet the string's closing NUL and go unnoticed.
    std::copy(c.art.begin(), c.art.end(), end - c.art.size());
    for (const bool fastPath : Paths()) {
      Start(false, 25, fastPath);
      // The length is given because no NUL follows the art; a view made from the pointer alone
      // would look for one in the closed page.
      AnsiPrint(ansi, std::string_view(end - c.art.size(), c.art.size()));
      EXPECT_EQ(Text(1, 1, static_cast<int>(c.shown.size())), c.shown);
    }
  }
  munmap(pages, 2 * page);
}

TEST_F(AnsiTest, MonochromeWritesGoToTheMonochromeSegment) {
  Start(true);
  EXPECT_EQ(ansi.videoSegment, kMonoSegment);
  // Kept from before the print and compared after it, since what a cleared colour screen holds
  // there is not this test's concern.
  const std::uint8_t colourBefore = TheAdapter().video[0];
  AnsiPrint(ansi, "M");
  // The first cell of the monochrome segment is row 1, column 1, where Start leaves the cursor.
  EXPECT_EQ(VideoSegment(kMonoSegment)[0], 'M');
  EXPECT_EQ(TheAdapter().video[0], colourBefore);
}

// Two cursors are at work: that of the ordinary text output, put at row 10, column 20, and the
// interpreter's own, sent to row 5, column 12. The report must land at the first and tell the
// second, and afterwards the display's cursor must be back at the interpreter's.
TEST_F(AnsiTest, CursorReportIsPrintedAtTheTextCursorAndNotFedBack) {
  Start();
  screen.SetCursor(10, 20);
  // The red set first shows whose attribute the report takes: 0x04 would mean the interpreter's,
  // 0x07 is the text output's.
  AnsiPrint(ansi, "\x1b[31m\x1b[5;12H\x1b[6n");
  // Printed through the ordinary text output, in its attribute, at its cursor.
  EXPECT_EQ(Text(10, 20, 8), "\x1b[05;12R");
  EXPECT_EQ(Attr(10, 20), 0x07);
  EXPECT_EQ(Text(5, 12, 1), " ");
  // A terminal answers ESC[6n through the keyboard input; here the buffer must stay as empty as
  // Start made it.
  EXPECT_FALSE(KeyWaiting());
  // The interpreter neither moved nor saw the report as input.
  ExpectCursor(5, 12);
  EXPECT_EQ(ansi.attribute, 0x04);
  EXPECT_EQ(ansi.parser.EscState(), 0);
}

// Calls the report directly, so that rows the window can't have are reached too. Both numbers
// always fill two digits: 5 becomes 05, and 123 loses its hundred and becomes 23.
TEST_F(AnsiTest, CursorReportKeepsTheLastTwoDigits) {
  Start();
  const struct {
    // Column before row, as ReportCursorPosition takes them; the report's text has them the other
    // way round.
    int column, row;
    const char* text;
  } cases[] = {{12, 5, "\x1b[05;12R"}, {1, 50, "\x1b[50;01R"}, {80, 123, "\x1b[23;80R"}};
  for (const auto& c : cases) {
    // Each report starts again at the corner and covers the one before, since they are all 8
    // characters long.
    screen.SetCursor(1, 1);
    ReportCursorPosition(ansi, c.column, c.row);
    EXPECT_EQ(Text(1, 1, 8), c.text);
  }
}

TEST_F(AnsiTest, BellSoundsTheToneAndWritesNothing) {
  Start();
  // The log may already hold tones from earlier tests, so only what this print adds to it is
  // compared.
  const std::string before = test::ReadFile(test::gSoundLog);
  // The literal is split after \x07 because b is a hex digit: in one piece, \x07b would be the
  // single character 0x7B and no bell.
  AnsiPrint(ansi,
            "a\x07"
            "b");
  EXPECT_EQ(test::ReadFile(test::gSoundLog), before + "3140 1.25\n");
  // The b stands right after the a, so the bell took no cell.
  EXPECT_EQ(Text(1, 1, 3), "ab ");
  ExpectCursor(1, 3);
}

TEST_F(AnsiTest, ColourMapIsTheDataLine) {
  Start();
  // ANSI and the PC number the colours with red and blue exchanged: ANSI red, 1, is attribute 4,
  // and ANSI blue, 4, is attribute 1. Colours with both or neither, 0, 2, 5 and 7, keep their
  // number.
  const std::int16_t expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(ansi.colourMap[n], expected[n]) << n;
    // The leading 0 clears what the round before set, and the same colour is then asked for in
    // front and behind.
    AnsiPrint(ansi, "\x1b[0;3" + std::to_string(n) + ";4" + std::to_string(n) + "m");
    // The same number in both halves of the byte is that number times 17: for ANSI colour 1, 4 *
    // 17 = 68 = 0x44.
    EXPECT_EQ(ansi.attribute, expected[n] * 17) << "ANSI colour " << n;
  }
}

TEST_F(AnsiTest, PutCharAndPrintAgree) {
  Start();
  // No call here holds a whole sequence, so the parser must carry its state from byte to byte.
  for (char c : std::string("\x1b[3;5H\x1b[1;32mok")) AnsiPutChar(ansi, static_cast<std::uint8_t>(c));
  ExpectCursor(3, 7);
  EXPECT_EQ(Text(3, 5, 2), "ok");
  // Bright (8) plus green (2).
  EXPECT_EQ(Attr(3, 5), 0x0A);
}

TEST_F(AnsiTest, ViewerLineStepMovesDownAndScrollsAtTheBottom) {
  Start();
  // Leaves text on rows 1 and 2 to show a scroll, a blue background to show what fills the new
  // row, and the cursor one row above the bottom and away from column 1.
  AnsiPrint(ansi, "\x1b[1;1Htop\x1b[2;1Hsecond\x1b[44m\x1b[24;30H");
  // From row 24 there is still room, so this step only moves to the start of row 25.
  StartAnsiLine(ansi);
  ExpectCursor(25, 1);
  EXPECT_EQ(ansi.savedColumn, 1);
  // On the bottom row the window scrolls instead: row 2 comes up to row 1, and the new row 25 is
  // blanked in the current attribute.
  StartAnsiLine(ansi);
  ExpectCursor(25, 1);
  EXPECT_EQ(Text(1, 1, 6), "second");
  EXPECT_EQ(Attr(25, 1), 0x17);
}

// Random art, cut into random pieces: every cut gives the same screen as the
// whole stream at once, and nothing leaves the window or the state's bounds.
std::string RandomArt(std::mt19937& random, std::size_t bytes) {
  // Fragments more than sequences: joined at random they make valid sequences, broken ones,
  // numbers past the limit and music strings that may never be closed.
  static const char* const kPieces[] = {"\x1b[",       "\x1b",      ";",
                                        "0",           "1",         "5",
                                        "7",           "9",         "m",
                                        "H",           "f",         "A",
                                        "B",           "C",         "D",
                                        "s",           "u",         "J",
                                        "K",           "M",         "F",
                                        "n",           "\x0e",      "\r",
                                        "\n",          "\b",        "\t",
                                        "\x0c",        "\xb0",      "\xb1",
                                        "\xb2",        "\xdb",      "x",
                                        "199",         "1990",      "\x1b[MF",
                                        "\x1b[99;99H", "\x1b[0;0H", "\x1b[1;31;44m",
                                        "\x1b[7m",     "\x1b[6n"};
  // Both ends of this distribution count, hence the - 1; without it a pick could fall one past the
  // array.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::string art;
  while (art.size() < bytes) art += kPieces[pick(random)];
  // The last piece is added whole, so the art may be a few bytes longer than asked.
  return art;
}

TEST_F(AnsiTest, HostileArtStaysInBoundsAndAnyCutGivesTheSameScreen) {
  // A fixed seed, so a round that fails comes back the same in the next run of the same build.
  std::mt19937 random(1994);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string art = RandomArt(random, 20000);

    Start();
    // The pieces include ESC[6n, whose report is printed at the text cursor. Both runs must start
    // with it in the same place, or the reports land in different cells and the screens differ for
    // no fault of the cuts.
    screen.SetCursor(1, 1);
    AnsiPrint(ansi, art);
    // A copy of the 80 * 25 cells of two bytes. The next Start draws on the same video memory, so
    // `wholeState` alone would not keep the picture.
    const std::vector<std::uint8_t> whole(ansi.video, ansi.video + 4000);
    const AnsiState wholeState = ansi;

    Start();
    screen.SetCursor(1, 1);
    // A length of 0 is wanted too: an empty print must change nothing.
    std::uniform_int_distribution<std::size_t> cut(0, 40);
    for (std::size_t at = 0; at < art.size();) {
      const std::size_t length = std::min(cut(random), art.size() - at);
      AnsiPrint(ansi, std::string_view(art).substr(at, length));
      at += length;
      // Checked after each piece and not only at the end, because a position that strays outside
      // the window may be back inside by then. The ASSERTs stop at the first piece that breaks a
      // bound.
      ASSERT_GE(ansi.column, ansi.left);
      ASSERT_LE(ansi.column, ansi.right);
      ASSERT_GE(ansi.row, ansi.top);
      ASSERT_LE(ansi.row, ansi.bottom);
      ASSERT_LE(ansi.parser.paramCount, 10);
      ASSERT_LE(ansi.parser.musicLength, kMusicTextBytes);
      // The offset is kept beside the row and column, so a move that updates one and not the other
      // shows here.
      ASSERT_EQ(ansi.videoOffset, ((ansi.row - 1) * 80 + ansi.column - 1) * 2);
    }
    EXPECT_EQ(std::vector<std::uint8_t>(ansi.video, ansi.video + 4000), whole);
    EXPECT_EQ(ansi.row, wholeState.row);
    EXPECT_EQ(ansi.column, wholeState.column);
    EXPECT_EQ(ansi.attribute, wholeState.attribute);
    EXPECT_EQ(ansi.parser.EscState(), wholeState.parser.EscState());
    EXPECT_EQ(ansi.parser.MusicState(), wholeState.parser.MusicState());
    EXPECT_EQ(bios::CursorCell(), ansi.videoOffset / 2);
  }
}

// Art as drawn: colour changes every few characters, cursor-forward skips,
// a few other moves and CR LF line ends, long enough to scroll the window
// many times in one print.
std::string DrawnArt(std::mt19937& random, std::size_t bytes) {
  // Among the moves are forms that are easy to get wrong in a shortcut: no parameter, a 0 that
  // counts as 1, an empty parameter, and eleven parameters, of which the last, 37, must be
  // dropped.
  static const char* const kSequences[] = {
      "\x1b[0m", "\x1b[1;34m",   "\x1b[0;31;44m", "\x1b[33;40m", "\x1b[5;36m",
      "\x1b[7m", "\x1b[1;1;32m", "\x1b[m",        "\x1b[3C",     "\x1b[12C",
      "\x1b[C",  "\x1b[0C",      "\x1b[2D",       "\x1b[A",      "\x1b[K",
      "\x1b[s",  "\x1b[u",       "\x1b[;5H",      "\x1b[99;99H", "\x1b[1;2;3;4;5;6;7;8;9;1;37m"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kSequences) - 1);
  // Of ten rolls, 0 to 3 give a sequence, 4 a line end, and 5 to 9 a run of that many equal
  // glyphs. The glyphs are all above 0x7F, so a place that treats char as signed would show.
  std::uniform_int_distribution<int> roll(0, 9), glyph(0xB0, 0xDF);
  std::string art;
  while (art.size() < bytes) {
    const int r = roll(random);
    if (r < 4) art += kSequences[pick(random)];
    else if (r == 4) art += "\r\n";
    else art += std::string(static_cast<std::size_t>(r), static_cast<char>(glyph(random)));
  }
  return art;
}

// The shortcut takes only what a long print holds: one print of a whole
// stream must leave exactly what the same bytes leave one at a time, on a
// colour and on a monochrome display, in 25 and in 50 rows.
TEST_F(AnsiTest, OnePrintAndOneByteAtATimeGiveTheSameScreen) {
  std::mt19937 random(1995);
  for (const auto& display : kDisplays) {
    SCOPED_TRACE((display.monochrome ? "monochrome, " : "colour, ") + std::to_string(display.rows) + " rows");
    const std::string art = DrawnArt(random, 200000);
    // 160 bytes to a row: 4000 for 25 rows, 8000 for 50.
    const std::size_t bytes = static_cast<std::size_t>(display.rows) * 160;

    // No path is named, so the shortcut is on wherever the build has it.
    Start(display.monochrome, display.rows);
    screen.SetCursor(1, 1);
    AnsiPrint(ansi, art);
    const std::vector<std::uint8_t> whole(ansi.video, ansi.video + bytes);
    const AnsiState wholeState = ansi;

    Start(display.monochrome, display.rows);
    screen.SetCursor(1, 1);
    for (const char c : art) AnsiPutChar(ansi, static_cast<std::uint8_t>(c));
    EXPECT_EQ(std::vector<std::uint8_t>(ansi.video, ansi.video + bytes), whole);
    EXPECT_EQ(ansi.row, wholeState.row);
    EXPECT_EQ(ansi.column, wholeState.column);
    EXPECT_EQ(ansi.attribute, wholeState.attribute);
    // The art saves and restores the cursor, so a saved place that differs would only show at a
    // later ESC[u; it is compared directly.
    EXPECT_EQ(ansi.savedRow, wholeState.savedRow);
    EXPECT_EQ(ansi.savedColumn, wholeState.savedColumn);
    EXPECT_EQ(ansi.parser.EscState(), wholeState.parser.EscState());
    EXPECT_EQ(bios::CursorCell(), ansi.videoOffset / 2);
  }
}

// The shortcut beside the readable machine must change nothing: drawn art,
// hostile bytes and long runs of glyphs, cut at the same random points, leave
// the same screen and state after every piece either way, on colour and
// monochrome displays and in 25 and 50 rows.
TEST_F(AnsiTest, TheShortcutLeavesWhatTheReadableMachineLeaves) {
  // Without the shortcut both passes below would take the same path and prove nothing.
  if (!kAnsiFastPathBuilt) GTEST_SKIP() << "this build has no shortcut";
  std::mt19937 random(1996);
  for (const auto& display : kDisplays) {
    std::string art;
    // Runs go up to 90 so that some are longer than a row and must wrap. The glyphs start at 0x20,
    // which keeps ESC and the line ends out of the runs.
    std::uniform_int_distribution<int> kind(0, 5), runLength(1, 90), glyph(0x20, 0xFF);
    while (art.size() < 100000) {
      switch (kind(random)) {
        case 0: art += RandomArt(random, 40); break;
        case 1:
          art += std::string(static_cast<std::size_t>(runLength(random)), static_cast<char>(glyph(random)));
          break;
        default: art += DrawnArt(random, 200);
      }
    }
    // The cuts are drawn once, before either pass, since snapshots can only be compared if both
    // passes stop at the same bytes.
    std::vector<std::size_t> cuts;
    std::uniform_int_distribution<std::size_t> cut(1, 300);
    // The loop's step does the work: it stores the next length and moves on by it. Lengths are at
    // least 1, so it comes to an end, and the last is trimmed to make the sum exactly the size of
    // the art.
    for (std::size_t at = 0; at < art.size();
         at += cuts.emplace_back(std::min(cut(random), art.size() - at))) {
    }
    SCOPED_TRACE((display.monochrome ? "monochrome, " : "colour, ") + std::to_string(display.rows) + " rows");
    const std::size_t bytes = static_cast<std::size_t>(display.rows) * 160;

    // After each piece: the screen, then the cursor, the saved cursor, the
    // attribute and the parser's state.
    std::vector<std::vector<std::uint8_t>> after[2];
    for (const bool fastPath : {false, true}) {
      Start(display.monochrome, display.rows, fastPath);
      screen.SetCursor(1, 1);
      std::size_t at = 0;
      for (const std::size_t length : cuts) {
        AnsiPrint(ansi, std::string_view(art).substr(at, length));
        at += length;
        // Index 0 is the readable machine, 1 the shortcut. The reference holds until the next
        // snapshot is added to the same vector, and by then this one is complete.
        std::vector<std::uint8_t>& snapshot = after[fastPath].emplace_back(ansi.video, ansi.video + bytes);
        for (const int value :
             {int{ansi.row}, int{ansi.column}, int{ansi.savedRow}, int{ansi.savedColumn}, int{ansi.attribute},
              ansi.videoOffset, ansi.parser.EscState(), ansi.parser.MusicState(), bios::CursorCell()}) {
          // Two bytes a value, as some don't fit in one: the last cell of 50 rows has offset 7998,
          // or 0x1F3E, stored as 0x3E and 0x1F.
          snapshot.push_back(static_cast<std::uint8_t>(value));
          snapshot.push_back(static_cast<std::uint8_t>(value >> 8));
        }
      }
    }
    for (std::size_t piece = 0; piece < cuts.size(); ++piece) {
      // Stops at the first piece that differs, which narrows the cause down to at most 300 bytes
      // of art; the pieces after it would mostly repeat the same difference.
      ASSERT_EQ(after[1][piece], after[0][piece]) << "after piece " << piece;
    }
  }
}

}  // namespace
}  // namespace skw
