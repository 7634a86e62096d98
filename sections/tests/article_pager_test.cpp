// The article pager: the view's moves and the colour steps as tables, the
// meter's fill, the rows it prints, and whole pager runs, looked at after
// their last key and after Escape.
#include "sections/article_pager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/pictures.h"
#include "platform/bios.h"
#include "platform/key_buffer.h"
#include "sections/tests/article_test_support.h"

namespace skw {
namespace {

using namespace articles_test;

// Scan codes of the cursor keys, which are also the character codes of letters: 80 is both Down
// and P, 81 both Page Down and Q. PagerKey gets just the number, so the two act alike.
constexpr int kEsc = 27, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
constexpr int kEnd = 79, kDown = 80, kPgDn = 81;
constexpr std::uint8_t kBlock = 0xDB;

struct Move {
  int code;
  int top, bottom;  // the view after the key
};

// Sends the keys through one view in turn, each from where the last left it, starting at 1-14. The
// faults come back as text, so an empty string means the walk passed and a failure lists the wrong
// steps.
std::string Walk(int count, const std::vector<Move>& moves) {
  PagerView view{count};
  int colour = 7;
  std::string faults;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const PagerView before = view;
    const PagerStep step = PagerKey(view, colour, moves[i].code);
    const bool moved = view.top != before.top || view.bottom != before.bottom;
    if (view.top != moves[i].top || view.bottom != moves[i].bottom) {
      faults += "key " + std::to_string(i + 1) + " (code " + std::to_string(moves[i].code) + ") shows " +
                std::to_string(view.top) + "-" + std::to_string(view.bottom) + ", expected " +
                std::to_string(moves[i].top) + "-" + std::to_string(moves[i].bottom) + "\n";
    }
    // Move must be returned exactly when the view changed. A key pressed at the top or bottom edge
    // has to give another step, so the pager doesn't redraw for nothing.
    if ((step == PagerStep::Move) != moved) {
      faults += "key " + std::to_string(i + 1) + " redraws " + (moved ? "not " : "") + "although the view " +
                (moved ? "moved" : "stayed") + "\n";
    }
    if (view.bottom - view.top != 13) faults += "the view is not 14 rows\n";
    if (colour != 7) faults += "a move changed the colour\n";
  }
  return faults;
}

// Page Down adds 13 and keeps one row in sight, so 1-14 becomes 14-27 with row 14 on both. Page Up
// takes off 14, so 27-40 becomes 13-26 without overlap. Paging down and up again need not return
// to the same view.
TEST(PagerKeyTest, FortyLinesPageByThirteenDownAndFourteenUp) {
  EXPECT_EQ(Walk(40, {{kPgDn, 14, 27},
                      {kPgDn, 27, 40},
                      {kPgDn, 27, 40},
                      {kPgUp, 13, 26},
                      {kPgUp, 1, 14},
                      {kPgUp, 1, 14},
                      {kEnd, 27, 40},
                      {kEnd, 27, 40},
                      {kDown, 27, 40},
                      {kHome, 1, 14},
                      {kHome, 1, 14},
                      {kUp, 1, 14},
                      {kDown, 2, 15},
                      {kPgUp, 1, 14},
                      {kDown, 2, 15},
                      {kUp, 1, 14}}),
            "");
}

TEST(PagerKeyTest, FifteenLinesMoveByOneRowAtMost) {
  EXPECT_EQ(Walk(15, {{kDown, 2, 15},
                      {kDown, 2, 15},
                      {kPgDn, 2, 15},
                      {kEnd, 2, 15},
                      {kUp, 1, 14},
                      {kUp, 1, 14},
                      {kPgDn, 2, 15},
                      {kPgUp, 1, 14},
                      {kEnd, 2, 15},
                      {kHome, 1, 14}}),
            "");
}

// Page moves are cut at both ends. With 20 lines, 1 + 13 = 14 is past the highest top, 20 - 13 =
// 7, so the view stops at 7-20; Page Up would give 7 - 14 = -7 and stops at 1.
TEST(PagerKeyTest, APageNearTheEndStopsAtTheLastRowAndOneNearTheTopAtTheFirst) {
  EXPECT_EQ(Walk(20, {{kPgDn, 7, 20}, {kPgUp, 1, 14}}), "");
  EXPECT_EQ(Walk(27, {{kPgDn, 14, 27}, {kUp, 13, 26}, {kPgDn, 14, 27}, {kPgUp, 1, 14}}), "");
  EXPECT_EQ(Walk(199, {{kEnd, 186, 199}, {kPgUp, 172, 185}, {kDown, 173, 186}, {kPgDn, 186, 199}}), "");
}

TEST(PagerKeyTest, DownStepsToTheLastRowAndNoFurther) {
  std::vector<Move> moves;
  for (int top = 2; top <= 27; ++top) moves.push_back({kDown, top, top + 13});
  moves.push_back({kDown, 27, 40});
  EXPECT_EQ(Walk(40, moves), "");
}

TEST(PagerKeyTest, NoKeyMovesAnArticleThatFitsTheWindow) {
  // 14 is the largest count that can't move. For the smaller ones count - 13 is below 1, as with
  // 10 - 13 = -3, and End must not take that as the top; -2 is the count of a section not found.
  for (int count : {14, 13, 10, 1, 0, -2}) {
    SCOPED_TRACE(count);
    std::vector<Move> moves;
    for (int code : {kDown, kPgDn, kEnd, kUp, kPgUp, kHome, int{'P'}, int{'Q'}, int{'O'}}) {
      moves.push_back({code, 1, 14});
    }
    EXPECT_EQ(Walk(count, moves), "");
  }
}

TEST(PagerKeyTest, OtherKeysDoNothingAndEscapeLeaves) {
  for (int code : {59, 60, 13, int{'x'}, 0, 255}) {
    PagerView view{40};
    int colour = 7;
    EXPECT_EQ(PagerKey(view, colour, code), PagerStep::Nothing) << code;
    EXPECT_EQ(view.top, 1);
    EXPECT_EQ(colour, 7);
  }
  PagerView view{40, 14, 27};
  int colour = 7;
  EXPECT_EQ(PagerKey(view, colour, kEsc), PagerStep::Leave);
  EXPECT_EQ(view.top, 14);
}

// The colours run in a ring from 1 to 15: Left from 1 gives 15 and Right from 15 gives 1. Colour 0
// would make the text black on black.
TEST(PagerKeyTest, LeftAndRightStepTheColourAndNeverGiveZero) {
  struct Case {
    int colour, afterLeft, afterRight;
  } cases[] = {{1, 15, 2},
               {15, 14, 1},
               {7, 6, 8},
               {2, 1, 3},
               {14, 13, 15},
               // Values the pager never sets still land in 1..15.
               {0, 15, 1},
               {16, 15, 1}};
  for (const Case& c : cases) {
    PagerView view{40, 5, 18};
    int colour = c.colour;
    EXPECT_EQ(PagerKey(view, colour, kLeft), PagerStep::Recolour);
    EXPECT_EQ(colour, c.afterLeft) << c.colour;
    colour = c.colour;
    EXPECT_EQ(PagerKey(view, colour, kRight), PagerStep::Recolour);
    EXPECT_EQ(colour, c.afterRight) << c.colour;
    EXPECT_EQ(view.top, 5);
  }
  for (int code : {kLeft, kRight}) {
    PagerView view{3};
    int colour = 7;
    for (int i = 0; i < 40; ++i) {
      PagerKey(view, colour, code);
      ASSERT_GE(colour, 1);
      ASSERT_LE(colour, 15);
    }
  }
}

// The fill is the last row's share of 20 cells, with the cell it has reached counted in. 15/40 x
// 20 = 7.5 gives 8, and 26/40 x 20 = 13 gives 14, as a full cell moves on to the next. Top and end
// are fixed: 14/40 would give 8 but shows 1, and 40/40 would give 21 but shows 20.
TEST(MeterTest, FillFollowsTheLastRowShown) {
  struct Case {
    int count, top, bottom, cells;
    // clang-format off
  } cases[] = {
      {40, 1, 14, 1},    // the top always shows one cell
      {40, 2, 15, 8},    // 15/40 = 0.375
      {40, 14, 27, 14},  // 0.675
      {40, 13, 26, 14},  // 0.65 lies on a boundary: not below it
      {40, 17, 30, 16},  // 0.75, a boundary too
      {40, 26, 39, 20},  // 0.975
      {40, 27, 40, 20},  // the end always fills the meter
      {15, 2, 15, 20},
      {15, 1, 14, 1},
      {60, 8, 21, 8},    // 0.35
      {199, 2, 15, 2},   // 0.075
      {199, 186, 199, 20},
      {199, 185, 198, 20},
      {100, 6, 19, 4},   // 0.19
      {100, 7, 20, 5},   // 0.2
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(MeterFill(c.count, c.top, c.bottom), c.cells)
        << c.count << " lines, rows " << c.top << "-" << c.bottom;
  }
}

class PagerScreenTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    bios::SetMode(bios::kColourText);
    DropKeys();
    screen = TextScreen();
    for (int row = 1; row <= kArticleRows; ++row) {
      state.ArticleLines[row] = Padded("table row " + std::to_string(row));
    }
  }
  // An article of `count` lines over the table as an earlier fetch left it.
  void Load(int count, const std::string& name = "Vorne Reformation") {
    // Writes the table as a fetch would, with no archive involved: the lines, then the marker in
    // the row after them. That extra row limits count to kArticleRows - 1.
    for (int row = 1; row <= count; ++row) {
      state.ArticleLines[row] = Padded("line " + std::to_string(row) + " of " + name);
    }
    state.ArticleLines[count + 1] = Padded(Marker(name));
  }
  static void Push(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) ASSERT_TRUE(PushKey(key));
  }
  // The pager until its keys run out, seen from outside.
  Screen PagerAfter(int count, const std::vector<std::string>& keys,
                    const std::string& title = "Vorne Reformation") {
    // No Escape is needed: when the keys run out the pager ends the program with status 3, and the
    // screen it left is returned. The keys are pushed inside the lambda, in the same run as the
    // pager that reads them.
    return ScreenAtEnd(
        dir(),
        [&] {
          Push(keys);
          ShowArticle(screen, state, title, "VUL/Skarnweave", "03/14/95", count);
        },
        3);
  }

  TextScreen screen;
  ProgramState state;
};

// The text rows 9-22 show table rows top..top+13, all in `colour` on black.
std::string WindowFaults(const Screen& s, const ProgramState& state, int top, int colour) {
  std::string faults;
  for (int k = 0; k < 14; ++k) {
    if (s.Text(9 + k) != state.ArticleLines[top + k]) {
      faults += "screen row " + std::to_string(9 + k) + " shows \"" + s.Text(9 + k) + "\"\n";
    }
    for (int c = 1; c <= 80; ++c) {
      if (s.Attr(9 + k, c) != colour) {
        faults += "screen row " + std::to_string(9 + k) + " has attribute " +
                  std::to_string(s.Attr(9 + k, c)) + "\n";
        break;
      }
    }
  }
  return faults;
}

// Row 6, columns 52-71: `filled` dark blocks on grey, then grey; 0 means the
// look before any redraw (one dark block, 19 grey blocks on black).
std::string MeterFaults(const Screen& s, int filled) {
  std::string faults;
  for (int i = 0; i < 20; ++i) {
    const int column = 52 + i;
    std::uint8_t ch, attr;
    // Both looks show a dark first cell and a grey rest when one cell is filled, but with
    // different bytes: grey blocks (0x07) at the start, blanks on grey (0x78) after a redraw. That
    // lets a test tell a meter that was left alone from one redrawn at the top.
    if (filled == 0) {
      ch = kBlock;
      attr = i == 0 ? 0x08 : 0x07;
    } else {
      ch = i < filled ? kBlock : ' ';
      attr = 0x78;
    }
    if (s.Char(6, column) != ch || s.Attr(6, column) != attr) {
      faults += "meter cell " + std::to_string(i + 1) + " is " + std::to_string(s.Char(6, column)) + "/" +
                std::to_string(s.Attr(6, column)) + "\n";
    }
  }
  return faults;
}

// The cells start six bytes into the stored picture, as pairs of character and attribute.
const std::uint8_t* PagerPicture() { return pictures::StoredPicture(pictures::Picture::PagerScreen) + 6; }

TEST_F(PagerScreenTest, DrawsTheMeterWithItsFillInRowSix) {
  for (const auto& [top, bottom, filled] : {std::tuple{1, 14, 1}, {14, 27, 14}, {27, 40, 20}}) {
    ShowScreen(PatternScreen());
    DrawPositionMeter(screen, 40, top, bottom);
    const Screen s = CaptureScreen();
    EXPECT_EQ(MeterFaults(s, filled), "") << top;
    EXPECT_EQ(s.Text(6, 1, 51), PatternScreen().Text(6, 1, 51));
    EXPECT_EQ(s.Text(6, 72, 9), PatternScreen().Text(6, 72, 9));
    EXPECT_EQ(s.Text(7), PatternScreen().Text(7));
  }
}

TEST_F(PagerScreenTest, DrawsFourteenTableRowsOnRowsNineToTwentyTwo) {
  ShowScreen(PatternScreen());
  state.ReaderColor = 11;
  DrawArticleRows(screen, state, PagerView{40, 20, 33});
  const Screen s = CaptureScreen();
  EXPECT_EQ(WindowFaults(s, state, 20, 11), "");
  for (int row : {1, 8, 23, 24, 25}) EXPECT_EQ(s.Text(row), PatternScreen().Text(row)) << row;
}

TEST_F(PagerScreenTest, EntryShowsTheFrameTheHeaderTheFirstRowsAndTheStartingMeter) {
  Load(40);
  const Screen s = PagerAfter(40, {});
  // Rows 4 to 6 hold the header and the meter and 9 to 22 the text, so they are left out of the
  // comparison with the stored picture and checked on their own below.
  for (int row : {1, 2, 3, 7, 8, 23, 24, 25}) {
    for (int c = 1; c <= 80; ++c) {
      // Two bytes a cell and 80 cells a row: row 2, column 1 starts at (80 + 0) x 2 = 160.
      const std::uint8_t* cell = PagerPicture() + ((row - 1) * 80 + c - 1) * 2;
      ASSERT_TRUE(s.Char(row, c) == cell[0] && s.Attr(row, c) == cell[1])
          << "row " << row << " column " << c << "\n"
          << s.Dump();
    }
  }
  EXPECT_EQ(s.Text(4, 25, 17), "Vorne Reformation");
  EXPECT_EQ(s.Text(5, 26, 14), "VUL/Skarnweave");
  EXPECT_EQ(s.Text(6, 34, 8), "03/14/95");
  for (int c : {25, 41}) EXPECT_EQ(s.Attr(4, c), 0x07);
  EXPECT_EQ(s.Attr(6, 34), 0x07);
  EXPECT_EQ(MeterFaults(s, 0), "");
  EXPECT_EQ(WindowFaults(s, state, 1, 7), "");
}

TEST_F(PagerScreenTest, SavesTheScreenItFoundToTempScn) {
  Load(3);
  ShowScreen(PatternScreen());
  PagerAfter(3, {});
  const std::string saved = [&] {
    std::ifstream in(dir() / "TEMP.SCN", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  // 5007 is a header of 7 bytes and 5000 bytes of data; 5000 is 0x1388, stored low byte first at
  // the header's end. The screen itself is 80 x 25 x 2 = 4000 bytes, and just those are compared.
  // The file is still there because the pager ended without Escape.
  ASSERT_EQ(saved.size(), 5007u);
  EXPECT_EQ(saved.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\x88\x13", 7));
  const Screen before = PatternScreen();
  EXPECT_EQ(saved.substr(7, 4000), std::string(before.bytes.begin(), before.bytes.end()));
}

struct Shown {
  std::vector<std::string> keys;
  int top;
  int meter;  // 0: the starting look
};

std::string KeyNames(const std::vector<std::string>& keys) {
  std::string names;
  for (const std::string& key : keys) {
    names += key.size() == 2 ? "<" + std::to_string(static_cast<unsigned char>(key[1])) + ">" : key;
  }
  return names;
}

TEST_F(PagerScreenTest, FortyLinesPagedWithTheKeysAndTheirLetters) {
  Load(40);
  const std::string pgDn = ExtendedKey(kPgDn), pgUp = ExtendedKey(kPgUp);
  const std::string end = ExtendedKey(kEnd), home = ExtendedKey(kHome);
  // The walks start afresh at 1-14. Page Down twice and Page Up once ends at 13-26, where 26/40
  // fills 14 cells; P twice gives 3-16, and 16/40 x 20 = 8 gives 9. A meter of 0 means no redraw
  // took place.
  const Shown walks[] = {
      {{pgDn}, 14, 14},
      {{pgDn, pgDn}, 27, 20},
      {{pgDn, pgDn, pgDn}, 27, 20},
      {{pgDn, pgDn, pgUp}, 13, 14},
      {{pgDn, pgDn, pgUp, pgUp}, 1, 1},
      {{end}, 27, 20},
      {{end, home}, 1, 1},
      {{ExtendedKey(kDown)}, 2, 8},
      {{ExtendedKey(kDown), ExtendedKey(kUp)}, 1, 1},
      // The plain letters with the same codes.
      {{"Q"}, 14, 14},
      {{"Q", "Q", "I"}, 13, 14},
      {{"O"}, 27, 20},
      {{"O", "G"}, 1, 1},
      {{"P", "P"}, 3, 9},
      {{"P", "P", "H"}, 2, 8},
      // F1 is named in the key line but does nothing.
      {{ExtendedKey(59), ";"}, 1, 0},
  };
  for (const Shown& walk : walks) {
    SCOPED_TRACE(KeyNames(walk.keys));
    const Screen s = PagerAfter(40, walk.keys);
    EXPECT_EQ(WindowFaults(s, state, walk.top, 7), "") << s.Dump();
    EXPECT_EQ(MeterFaults(s, walk.meter), "");
  }
}

TEST_F(PagerScreenTest, FifteenLinesFillTheMeterOnDownAndEmptyItOnUp) {
  Load(15);
  const Shown walks[] = {
      {{ExtendedKey(kDown)}, 2, 20},
      {{ExtendedKey(kDown), ExtendedKey(kUp)}, 1, 1},
      {{ExtendedKey(kPgDn)}, 2, 20},
      {{ExtendedKey(kEnd), ExtendedKey(kHome)}, 1, 1},
  };
  for (const Shown& walk : walks) {
    SCOPED_TRACE(KeyNames(walk.keys));
    const Screen s = PagerAfter(15, walk.keys);
    EXPECT_EQ(WindowFaults(s, state, walk.top, 7), "") << s.Dump();
    EXPECT_EQ(MeterFaults(s, walk.meter), "");
  }
}

TEST_F(PagerScreenTest, AnArticleThatFitsNeverMovesNorRedrawsTheMeter) {
  for (int count : {14, 10}) {
    SCOPED_TRACE(count);
    Load(count);
    // Left comes last and turns colour 7 into 6, which shows that the keys before it were read and
    // had no effect. Recolouring doesn't redraw the meter.
    const Screen s =
        PagerAfter(count, {ExtendedKey(kDown), ExtendedKey(kPgDn), ExtendedKey(kEnd), ExtendedKey(kUp),
                           ExtendedKey(kPgUp), ExtendedKey(kHome), "P", "Q", "O", ExtendedKey(kLeft)});
    EXPECT_EQ(WindowFaults(s, state, 1, 6), "") << s.Dump();
    EXPECT_EQ(MeterFaults(s, 0), "");
  }
}

// Screen row 9 shows table row 1, so row 19 shows row 11, the closing marker. The pager doesn't
// stop at the count: table rows 12 to 14 still hold older text and fill the window.
TEST_F(PagerScreenTest, TenLinesShowTheClosingMarkerOnRowNineteenThenOlderRows) {
  Load(10, "Ozel");
  const Screen s = PagerAfter(10, {}, "Ozel");
  EXPECT_EQ(s.Text(9), Padded("line 1 of Ozel"));
  EXPECT_EQ(s.Text(18), Padded("line 10 of Ozel"));
  EXPECT_EQ(s.Text(19), Padded("\xEFOzel"));
  EXPECT_EQ(s.Text(20), Padded("table row 12"));
  EXPECT_EQ(s.Text(22), Padded("table row 14"));
}

TEST_F(PagerScreenTest, LeftAndRightRecolourTheTextAndKeepTheMeter) {
  Load(40);
  struct Case {
    int start;
    std::vector<std::string> keys;
    int colour;
  } cases[] = {
      {1, {ExtendedKey(kLeft)}, 15},
      {15, {ExtendedKey(kRight)}, 1},
      {7, {"K", "K"}, 5},
      {7, {"M"}, 8},
      {7, {ExtendedKey(kPgDn), ExtendedKey(kRight)}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KeyNames(c.keys));
    state.ReaderColor = c.start;
    const Screen s = PagerAfter(40, c.keys);
    const int top = c.keys.front() == ExtendedKey(kPgDn) ? 14 : 1;
    EXPECT_EQ(WindowFaults(s, state, top, c.colour), "") << s.Dump();
    EXPECT_EQ(MeterFaults(s, top == 1 ? 0 : 14), "");
  }
}

// A count of -2 draws a notice instead of table rows, so older rows don't show. End and Right must
// neither scroll nor print the table over it.
TEST_F(PagerScreenTest, AMissingSectionShowsTheFrameAndANotice) {
  const Screen s = PagerAfter(-2, {ExtendedKey(kDown), ExtendedKey(kEnd), ExtendedKey(kRight)}, "Brevin");
  EXPECT_EQ(s.Text(4, 25, 6), "Brevin");
  EXPECT_NE(s.Text(9).find("missing"), std::string::npos) << s.Dump();
  EXPECT_EQ(s.Attr(9, 5), 0x08);
  for (int row = 10; row <= 22; ++row) EXPECT_EQ(s.Text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(MeterFaults(s, 0), "");
}

TEST_F(PagerScreenTest, AMissingSectionWithEmptyHeaderStrings) {
  const Screen s = ScreenAtEnd(
      dir(), [&] { ShowArticle(screen, state, "Zum", "", "", -2); }, 3);
  EXPECT_EQ(s.Text(4, 25, 3), "Zum");
  EXPECT_NE(s.Text(9).find("missing"), std::string::npos) << s.Dump();
}

TEST_F(PagerScreenTest, EscapePutsBackTheScreenDeletesTheFileAndEmptiesTheKeyboard) {
  Load(40);
  ShowScreen(PatternScreen());
  screen.SetColour(14, 1);
  // A key typed just before Escape was seen by the pager; those after it
  // are still in the buffer when Escape is read.
  Push({ExtendedKey(kPgDn), ExtendedKey(kLeft), "\x1B", ExtendedKey(kDown), "P", "\r"});
  ShowArticle(screen, state, "Vorne Reformation", "VUL", "1995", 40);
  EXPECT_EQ(CaptureScreen(), PatternScreen());
  EXPECT_FALSE(Exists("TEMP.SCN"));
  // Keys typed after Escape are thrown away, so the caller's next key read doesn't act on them.
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(screen.Attribute(), 0x07);
  EXPECT_EQ(state.ReaderColor, 6);
}

// ReaderColor lives in the program state and outlasts the pager. Left from 1 wraps to 15, and the
// second article, opened without setting a colour, starts in 15.
TEST_F(PagerScreenTest, TheColourChosenInOneArticleIsTheColourOfTheNext) {
  Load(20);
  state.ReaderColor = 1;
  Push({ExtendedKey(kLeft), "\x1B"});
  ShowArticle(screen, state, "Yrn", "A", "B", 20);
  ASSERT_EQ(state.ReaderColor, 15);
  const Screen s = PagerAfter(20, {}, "Yrn");
  EXPECT_EQ(WindowFaults(s, state, 1, 15), "");
}

TEST_F(PagerScreenTest, ACountPastTheTableStaysInsideIt) {
  Load(199);
  const Screen s = PagerAfter(500, {ExtendedKey(kEnd)});
  // A count of 500 would put the last page at 487-500, far outside the table. The view is held to
  // the table's 200 rows, so End gives 200 - 13 = 187 as the top and the last text row shows table
  // row 200, the marker.
  EXPECT_EQ(WindowFaults(s, state, 187, 7), "") << s.Dump();
}

}  // namespace
}  // namespace skw
