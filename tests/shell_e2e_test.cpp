// The main program end to end: start-up, the chooser, the five main-menu
// layouts, help, exit and farewell, and the section boxes, driven through the
// headless console in a magazine directory of the build's own files.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "pictures/pictures.h"
#include "shell/menu_layouts.h"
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
  std::string program = kMagazine + "/SKW3";
  TempDir dir;
  TempDir tmp;
  RunResult run;
  std::unique_ptr<ScreenFile> screen;

  void Run(const std::string& keys, std::map<std::string, std::string> env = {}) {
    env["SKW_CONSOLE"] = "headless";
    env["SKW_KEYS"] = keys;
    env["SKW_SCREEN"] = dir.File("screen.bin");
    env.try_emplace("TMPDIR", tmp.path());
    env["SKW_DRIVE_C"] = tmp.path();
    run = RunProgram(program, {}, env, dir.path());
    screen = std::make_unique<ScreenFile>(dir.File("screen.bin"));
    ASSERT_TRUE(screen->ok()) << run.output;
    EXPECT_TRUE(fs::is_empty(tmp.path())) << "the working directory was left behind";
  }
};

// The colours each layout highlights its chosen label in.
constexpr std::uint8_t kHighlight[5] = {0x3B, 0x0F, 0x7F, 0x5C, 0x07};

// The cells a label's highlight covers: where the menu's own layout table
// prints the label, one cell shorter in layout 1.
struct Cells {
  int row, column, length;
};

Cells HighlightCells(int layout, int entry) {
  const MenuLabel& label = LayoutFor(layout).labels[entry - 1];
  return {label.row, label.column, static_cast<int>(label.normal.size()) - (layout == 1 ? 1 : 0)};
}

bool AllInAttribute(const ScreenFile& screen, const Cells& cells, std::uint8_t attribute) {
  for (int c = cells.column; c < cells.column + cells.length; ++c) {
    if (screen.Attr(cells.row, c) != attribute) return false;
  }
  return true;
}

// The entries drawn in the highlight colours (1-based).
std::vector<int> Highlighted(const ScreenFile& screen, int layout) {
  std::vector<int> entries;
  for (int entry = 1; entry <= LayoutFor(layout).entries; ++entry) {
    if (AllInAttribute(screen, HighlightCells(layout, entry), kHighlight[layout - 1]))
      entries.push_back(entry);
  }
  return entries;
}

// A cell of a built-in picture as it is drawn from the top-left corner.
struct PictureCell {
  std::uint8_t ch, attr;
};

PictureCell PictureAt(pictures::Picture picture, int row, int column) {
  const std::uint8_t* stored = pictures::StoredPicture(picture);
  const int width = stored[0] | stored[1] << 8;
  const std::uint8_t* cell = stored + 6 + ((row - 1) * width + (column - 1)) * 2;
  return {cell[0], cell[1]};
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

// The working directory is made in a TMPDIR given relative to where the
// reader starts the magazine; the viewer, which runs inside it, still finds
// itself and its art.
TEST(StartUp, ARelativeTmpdirHoldsTheWorkingDirectory) {
  Magazine m;
  fs::create_directory(m.dir.File("tmp"));
  m.Run(kToChooser, {{"TMPDIR", "tmp"}});
  EXPECT_EQ(m.run.exitStatus, 3) << m.run.output;
  EXPECT_EQ(m.screen->Text(16, 22, 38), "              Cyan Tower              ") << m.screen->Dump();
  EXPECT_TRUE(fs::is_empty(m.dir.File("tmp"))) << "the working directory was left behind";
}

// The opener's archive is a directory: its copy for the viewer cannot be
// made, and the start ends with the DOS message, not with blank art.
TEST(StartUp, AnArchiveThatCannotBeCopiedEndsWithItsDosMessage) {
  TempDir magazine;
  for (const auto& entry : fs::directory_iterator(kMagazine)) {
    if (entry.path().filename() != "ANSI.1")
      fs::copy(entry.path(), magazine.path() / entry.path().filename());
  }
  fs::create_directory(magazine.File("ANSI.1"));
  Magazine m;
  m.program = magazine.File("SKW3");
  m.Run(kToChooser);
  EXPECT_EQ(m.run.exitStatus, 1) << m.run.output;
  EXPECT_NE(m.screen->Dump().find("Path/File access error"), std::string::npos) << m.screen->Dump();
  EXPECT_EQ(m.run.output, "SKW3: Path/File access error\n");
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
    EXPECT_EQ(Highlighted(*m.screen, layout), std::vector<int>{1}) << "layout " << layout << "\n"
                                                                   << m.screen->Dump();
  }
}

// After a move the menu has reprinted every label in its normal colours and
// then the chosen one in the highlight colours. So the screen is the layout's
// picture cell for cell, but for the highlight's colours: a label printed
// anywhere but where the picture shows it, or with other text or colours,
// shows as a difference.
TEST(MainMenu, PrintsItsLabelsWhereItsPictureShowsThem) {
  struct Case {
    int layout;
    std::string keys;
    int chosen;
  };
  // clang-format off
  const Case cases[] = {
      // Exit's highlight is one cell shorter than its label: the 19th cell
      // keeps the normal colours.
      {1, "<Up>", 8},
      {2, "<Down>", 2},
      {3, "<Down>", 2},
      {4, "<Left>", 7},
      {5, "<Left>", 8},
  };
  // clang-format on
  for (const Case& c : cases) {
    Magazine m;
    m.Run(ChooseLayout(c.layout) + c.keys);
    ASSERT_EQ(m.screen->rows(), 25);
    const pictures::Picture picture = LayoutFor(c.layout).picture;
    const Cells chosen = HighlightCells(c.layout, c.chosen);
    std::string differences;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const PictureCell want = PictureAt(picture, row, column);
        const bool highlighted =
            row == chosen.row && column >= chosen.column && column < chosen.column + chosen.length;
        const std::uint8_t attr = highlighted ? kHighlight[c.layout - 1] : want.attr;
        if (m.screen->Char(row, column) != want.ch || m.screen->Attr(row, column) != attr) {
          differences += " (" + std::to_string(row) + "," + std::to_string(column) + ")";
        }
      }
    }
    EXPECT_EQ(differences, "") << "layout " << c.layout << " keys " << c.keys << "\n" << m.screen->Dump();
  }
}

TEST(MainMenu, NavigationKeysOfEachLayout) {
  struct Case {
    int layout;
    std::string keys;
    int expected;
  };
  // clang-format off
  const Case cases[] = {
      {1, "<Down><Down>", 3},      {1, "<Up>", 8},           {1, "PP", 3},
      {1, "<Right><Left>", 1},     {2, "<Up><Up>", 7},       {2, "P", 2},
      {3, "<Down>H<Up>", 8},       {4, "<Left>", 7},         {4, "<Right><Right>", 3},
      {4, "<Down><Up>", 1},        {4, "<Left><Right>", 1},  {5, "<Right><Down>", 6},
      {5, "<Right><Down><Down>", 6}, {5, "<Right><Right><Right><Right>", 5},
      {5, "<Left>", 8},            {5, "<Down><Up>", 1},     {5, "MMMP", 8},
  };
  // clang-format on
  for (const auto& c : cases) {
    Magazine m;
    m.Run(ChooseLayout(c.layout) + c.keys);
    EXPECT_EQ(Highlighted(*m.screen, c.layout), std::vector<int>{c.expected})
        << "layout " << c.layout << " keys " << c.keys << "\n"
        << m.screen->Dump();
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
    EXPECT_TRUE(std::regex_search(
        row8, std::regex("^You Entered The Magazine at 23:59:58 and exited at 00:00:[0-5][0-9]\\.")))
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
  // clang-format off
  const Case cases[] = {
      {1, 11, "     The Rebirth     ", 21}, {2, 10, "   Advertisements    ", 21},
      {3, 9, "  Vorne Reformation   ", 21},   {4, 11, "  Ozel Ansi Reviews  ", 21},
      {5, 11, "    VUL  Interview    ", 21},  {7, 11, "   Apply as Artist   ", 21},
  };
  // clang-format on
  for (const auto& c : cases) {
    Magazine m;
    std::string keys = ChooseLayout(1);
    for (int i = 1; i < c.entry; ++i) keys += "<Down>";
    m.Run(keys + "<Enter>");
    const std::string label = m.screen->Text(c.row, 30, static_cast<int>(c.firstLabel.size()));
    EXPECT_EQ(label, c.firstLabel) << "entry " << c.entry << "\n" << m.screen->Dump();
    for (int col = 30; col < 30 + c.highlightCells; ++col)
      EXPECT_EQ(m.screen->Attr(c.row, col), 0x3B) << "entry " << c.entry << " col " << col;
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
