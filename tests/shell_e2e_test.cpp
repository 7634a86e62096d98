// The main program end to end: start-up, the chooser, the five main-menu
// layouts, help, exit and farewell, and the section boxes, driven through the
// headless console in a magazine directory of the build's own files.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/support/run.h"
#include "tests/support/screen_file.h"

namespace skw::test {
namespace {

namespace fs = std::filesystem;

const std::string kMagazine = SKW_MAGAZINE_DIR;

// Keys that pass the opening screen's prompt; the chooser follows.
const std::string kToChooser = "<Enter>";

std::string ChooseLayout(int layout) {
  std::string keys = kToChooser;
  for (int i = 1; i < layout; ++i) keys += "<Down>";
  return keys + "<Enter>";
}

struct Magazine {
  TempDir dir;
  TempDir tmp;
  RunResult run;
  std::unique_ptr<ScreenFile> screen;

  void Run(const std::string& keys, std::map<std::string, std::string> env = {}) {
    env["SKW_CONSOLE"] = "headless";
    env["SKW_KEYS"] = keys;
    env["SKW_SCREEN"] = dir.File("screen.bin");
    env["TMPDIR"] = tmp.path();
    env["SKW_DRIVE_C"] = tmp.path();
    run = RunProgram(kMagazine + "/SKW3", {}, env, dir.path());
    screen = std::make_unique<ScreenFile>(dir.File("screen.bin"));
    ASSERT_TRUE(screen->ok()) << run.output;
    EXPECT_TRUE(fs::is_empty(tmp.path())) << "the working directory was left behind";
  }
};

struct Label {
  int row, column, length;
};

// Where each layout's labels stand and in which colours they highlight.
struct LayoutFacts {
  std::vector<Label> labels;
  std::uint8_t normal, highlight;
};

const LayoutFacts kLayouts[5] = {
    {{{10, 48, 18}, {11, 48, 18}, {12, 48, 18}, {13, 48, 18}, {14, 48, 18}, {15, 48, 18}, {16, 48, 18}, {17, 48, 18}},
     0x0F, 0x3B},
    {{{5, 3, 19}, {6, 3, 19}, {7, 3, 19}, {8, 3, 19}, {9, 3, 19}, {10, 3, 19}, {11, 3, 19}, {12, 3, 19}},
     0x07, 0x0F},
    {{{16, 4, 14}, {17, 4, 14}, {18, 4, 14}, {19, 4, 14}, {20, 4, 14}, {21, 4, 14}, {22, 4, 14}, {23, 4, 14}},
     0x0F, 0x7F},
    {{{24, 8, 14}, {24, 22, 9}, {24, 31, 12}, {24, 43, 9}, {24, 52, 12}, {24, 64, 9}, {24, 73, 6}}, 0x07, 0x5C},
    {{{2, 11, 12}, {2, 29, 7}, {2, 43, 10}, {2, 61, 7}, {4, 12, 10}, {4, 29, 7}, {4, 42, 12}, {4, 63, 4}},
     0x08, 0x07},
};

bool AllInAttribute(const ScreenFile& screen, const Label& label, std::uint8_t attribute) {
  for (int c = label.column; c < label.column + label.length; ++c) {
    if (screen.Attr(label.row, c) != attribute) return false;
  }
  return true;
}

// The entries drawn in the highlight colours (1-based).
std::vector<int> Highlighted(const ScreenFile& screen, int layout) {
  std::vector<int> entries;
  const LayoutFacts& facts = kLayouts[layout - 1];
  for (std::size_t i = 0; i < facts.labels.size(); ++i) {
    if (AllInAttribute(screen, facts.labels[i], facts.highlight)) entries.push_back(static_cast<int>(i) + 1);
  }
  return entries;
}

TEST(StartUp, ShowsTheChooserAfterTheOpeningScreen) {
  Magazine m;
  m.Run(kToChooser);
  EXPECT_EQ(m.run.exitStatus, 3) << m.run.output;
  EXPECT_EQ(m.screen->Text(16, 22, 38), "              Cyan Tower              ") << m.screen->Dump();
  EXPECT_EQ(m.screen->Attr(16, 22), 0x7F);
  EXPECT_EQ(m.screen->Attr(17, 22), 0x07);
  EXPECT_EQ(m.screen->Char(16, 21), '<');
  EXPECT_EQ(m.screen->Char(16, 60), '>');
}

TEST(StartUp, EscapeInTheChooserEndsWithTheFarewellAndNoPrompt) {
  Magazine m;
  m.Run(kToChooser + "<Esc>", {{"SKW_CLOCK", "21:15:00"}});
  EXPECT_EQ(m.run.exitStatus, 0) << m.run.output;
  EXPECT_EQ(m.screen->Text(8, 1, 36), "You Entered The Magazine at 21:15:00") << m.screen->Dump();
}

TEST(MainMenu, EveryLayoutStartsWithItsFirstEntryHighlighted) {
  for (int layout = 1; layout <= 5; ++layout) {
    Magazine m;
    m.Run(ChooseLayout(layout));
    EXPECT_EQ(m.run.exitStatus, 3);
    EXPECT_EQ(Highlighted(*m.screen, layout), std::vector<int>{1}) << "layout " << layout << "\n" << m.screen->Dump();
  }
}

TEST(MainMenu, LayoutOneLeavesTheNineteenthCellOfTheHighlightAlone) {
  Magazine m;
  m.Run(ChooseLayout(1) + "<Up>");
  EXPECT_EQ(Highlighted(*m.screen, 1), std::vector<int>{8});
  EXPECT_EQ(m.screen->Attr(17, 66), 0x0F);
  EXPECT_EQ(m.screen->Text(10, 48, 19), "   Introduction    ");
}

TEST(MainMenu, NavigationKeysOfEachLayout) {
  struct Case {
    int layout;
    std::string keys;
    int expected;
  };
  const Case cases[] = {
      {1, "<Down><Down>", 3},      {1, "<Up>", 8},           {1, "PP", 3},
      {1, "<Right><Left>", 1},     {2, "<Up><Up>", 7},       {2, "P", 2},
      {3, "<Down>H<Up>", 8},       {4, "<Left>", 7},         {4, "<Right><Right>", 3},
      {4, "<Down><Up>", 1},        {4, "<Left><Right>", 1},  {5, "<Right><Down>", 6},
      {5, "<Right><Down><Down>", 6}, {5, "<Right><Right><Right><Right>", 5},
      {5, "<Left>", 8},            {5, "<Down><Up>", 1},     {5, "MMMP", 8},
  };
  for (const auto& c : cases) {
    Magazine m;
    m.Run(ChooseLayout(c.layout) + c.keys);
    EXPECT_EQ(Highlighted(*m.screen, c.layout), std::vector<int>{c.expected})
        << "layout " << c.layout << " keys " << c.keys << "\n" << m.screen->Dump();
  }
}

TEST(MainMenu, HelpScreenStaysUntilAKeyAndTheMenuComesBack) {
  Magazine m;
  m.Run(ChooseLayout(2) + "<Down><F1>");
  EXPECT_NE(m.screen->Dump().find("Press any key to continue"), std::string::npos) << m.screen->Dump();
  Magazine back;
  back.Run(ChooseLayout(2) + "<Down>;x");
  EXPECT_EQ(Highlighted(*back.screen, 2), std::vector<int>{2}) << back.screen->Dump();
}

TEST(MainMenu, F2AndTheSameLayoutRestartAtTheFirstEntry) {
  Magazine m;
  m.Run(ChooseLayout(3) + "<Down><Down><F2><Down><Down><Enter>");
  EXPECT_EQ(Highlighted(*m.screen, 3), std::vector<int>{1}) << m.screen->Dump();
  Magazine lower;
  lower.Run(ChooseLayout(4) + "<<><Down><Enter>");
  EXPECT_EQ(Highlighted(*lower.screen, 2), std::vector<int>{1}) << lower.screen->Dump();
}

TEST(MainMenu, EscapeAsksAndNoRestoresTheMenu) {
  Magazine asking;
  asking.Run(ChooseLayout(1) + "<Down><Esc>");
  EXPECT_EQ(asking.screen->Text(12, 30, 21), "Exit Skarnweave [Y/n]") << asking.screen->Dump();
  EXPECT_EQ(asking.screen->Attr(12, 30), 0x3B);
  for (const char* decline : {"n", "N", "<Esc>"}) {
    Magazine m;
    m.Run(ChooseLayout(1) + "<Down><Esc><Up><F3>" + decline);
    EXPECT_EQ(Highlighted(*m.screen, 1), std::vector<int>{2}) << decline << "\n" << m.screen->Dump();
    EXPECT_EQ(m.screen->Dump().find("Exit Skarnweave"), std::string::npos);
  }
}

TEST(MainMenu, LeavingShowsTheFarewellWithBothTimes) {
  for (const char* accept : {"y", "Y", "<Enter>"}) {
    Magazine m;
    // Just before midnight: the exit time is the smaller one; no date is shown.
    m.Run(ChooseLayout(4) + "<Esc>" + accept, {{"SKW_CLOCK", "23:59:58"}});
    EXPECT_EQ(m.run.exitStatus, 0) << accept << m.run.output;
    const std::string row8 = m.screen->Text(8);
    EXPECT_TRUE(std::regex_search(row8, std::regex("^You Entered The Magazine at 23:59:58 and exited at 00:00:[0-5][0-9]\\.")))
        << row8;
    EXPECT_EQ(m.screen->Text(10, 1, 37), "The carrier drops, the lights go low,");
    EXPECT_EQ(m.screen->Text(21, 1, 28), "and leave the node light on.");
    EXPECT_EQ(m.screen->Text(22), std::string(80, ' '));
    EXPECT_NE(m.screen->Text(23).find("VUL and all of Skarnweave"), std::string::npos);
  }
}

TEST(Sections, EachBoxShowsItsSubmenuWithTheFirstEntryHighlighted) {
  struct Case {
    int entry;
    int row;                 // the first label's row
    std::string firstLabel;  // 21 or 22 cells at column 30
    int highlightCells;
  };
  const Case cases[] = {
      {1, 11, "     The Rebirth     ", 21}, {2, 10, "   Advertisements    ", 21},
      {3, 9, "  Vorne Reformation   ", 21},   {4, 11, "  Ozel Ansi Reviews  ", 21},
      {5, 11, "    VUL  Interview    ", 21},  {7, 11, "   Apply as Artist   ", 21},
  };
  for (const auto& c : cases) {
    Magazine m;
    std::string keys = ChooseLayout(1);
    for (int i = 1; i < c.entry; ++i) keys += "<Down>";
    m.Run(keys + "<Enter>");
    const std::string label = m.screen->Text(c.row, 30, static_cast<int>(c.firstLabel.size()));
    EXPECT_EQ(label, c.firstLabel) << "entry " << c.entry << "\n" << m.screen->Dump();
    for (int col = 30; col < 30 + c.highlightCells; ++col) EXPECT_EQ(m.screen->Attr(c.row, col), 0x3B) << "entry " << c.entry << " col " << col;
    EXPECT_EQ(m.screen->Attr(c.row + 1, 30), 0x30) << "entry " << c.entry;
  }
}

TEST(Sections, GroupNewsHighlightCoversAllCellsAfterAMove) {
  Magazine m;
  m.Run(ChooseLayout(1) + "<Down><Down><Enter><Down><Up>");
  for (int col = 30; col < 52; ++col) EXPECT_EQ(m.screen->Attr(9, col), 0x3B) << col;
  Magazine first;
  first.Run(ChooseLayout(1) + "<Down><Down><Enter>");
  EXPECT_EQ(first.screen->Attr(9, 51), 0x30);
}

TEST(Sections, SubmenuHighlightWrapsAndEscapeRestoresTheMenu) {
  Magazine wrap;
  wrap.Run(ChooseLayout(2) + "<Enter><Up>");
  EXPECT_EQ(wrap.screen->Attr(15, 30), 0x7F) << wrap.screen->Dump();
  EXPECT_EQ(wrap.screen->Attr(11, 30), 0x70);
  Magazine back;
  back.Run(ChooseLayout(2) + "<Down><Enter>P<Esc>");
  EXPECT_EQ(Highlighted(*back.screen, 2), std::vector<int>{2}) << back.screen->Dump();
}

TEST(Sections, ExitBoxIsABevelledBoxInTheLayoutColours) {
  Magazine m;
  m.Run(ChooseLayout(4) + "<Esc>");
  // The interior of rows 12, columns 25-55 in magenta, the bevel around it.
  EXPECT_EQ(m.screen->Attr(12, 26) >> 4, 5);
  EXPECT_EQ(m.screen->Char(10, 23), 0xDC);
  EXPECT_EQ(m.screen->Attr(12, 30), 0x5C);
}

}  // namespace
}  // namespace skw::test
