// The artwork list through the real program: SKW3 on the headless console,
// the main menu's sixth entry opened, the list scrolled, works shown by the
// real viewer (or by a stand-in that writes down how it was started).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sections_launch_fixture.h"

namespace skw::test {
namespace {

// Five Downs lead from the first entry to the sixth. Tests append their keys after the last Enter,
// so they begin with the list open.
const std::string kToList = kToMainMenu + Times("<Down>", 5) + "<Enter>";

// The list rows as the screen shows them from column 7: the bar painted at
// character 36 of the note rows too. "|" stands for character 179.
const char* const kListRows[12] = {
    " Ozel        | Rustgleam           | Iron Orchard   <Review Winner> ",
    " Yrn         | Vel Cobalt          | Tidewater      <Review Winner> ",
    " Pelio       | Quillfire           | Saltmarsh      <Review Winner> ",
    " Skarnweave  | Gloomrider7         | The Opener     <Review Winner> ",
    " VGA Winners | aren't ANSI and ship| apart: SKW3VGA.ZIP, dist sites ",
    " VGA Winners | aren't ANSI and ship| apart: SKW3VGA.ZIP, dist sites ",
    " Halvek      | Orv                 | Night Ferry    <Miscellaneous> ",
    " Zum         | Ashmonger           | Static Saints  <Miscellaneous> ",
    " KRY         | Mothlamp            | Cold Forge     <Miscellaneous> ",
    " Brevin      | Tarnish             | Brevin Logo    <Miscellaneous> ",
    " Tessik      | Kestrel Nine        | Last Broadcast <Miscellaneous> ",
    " Vorne       | Glasswick           | Reformation    <Miscellaneous> ",
};

// Entries count from 1 and the array from 0, so entry 12 reads kListRows[11]. Callers must keep
// entry within 1 to 12.
std::string ListRow(int entry) {
  std::string row = kListRows[entry - 1];
  for (char& c : row) {
    if (c == '|') c = '\xB3';
  }
  return row;
}

// What is wrong with the list on screen: entries first..first+7 on rows 12
// to 19, `selected` in white, the rest in grey, the bars in dark grey on
// rows 11 to 20.
std::string ListFaults(const ScreenFile& s, int first, int selected) {
  // Faults are gathered, not asserted one by one, so a single failure reports every wrong row. An
  // empty string means the list matches.
  std::string faults;
  for (int row = 12; row <= 19; ++row) {
    // With first = 5, row 12 holds entry 5 and row 19 holds entry 12, the last one, so first may
    // not exceed 5.
    const int entry = first + row - 12;
    if (s.Text(row, 7, 68) != ListRow(entry)) {
      faults += "row " + std::to_string(row) + " shows \"" + s.Text(row, 7, 68) + "\", not entry " +
                std::to_string(entry) + "\n";
    }
    const int attr = entry == selected ? 0x0F : 0x07;
    // One sample from each part of the row: the bars at columns 20 and 42 split columns 7 to 74
    // into three. The samples avoid the bars, which have their own attribute.
    for (int column : {7, 30, 74}) {
      if (s.Attr(row, column) != attr) {
        faults += "row " + std::to_string(row) + " column " + std::to_string(column) + " has attribute " +
                  std::to_string(s.Attr(row, column)) + "\n";
      }
    }
  }
  // The bars must stay dark in the selected row too, so a highlight painted over the whole row
  // counts as a fault.
  for (int row = 11; row <= 20; ++row) {
    for (int column : {20, 42}) {
      if (s.Char(row, column) != 0xB3 || s.Attr(row, column) != 0x08) {
        faults += "no dark bar at row " + std::to_string(row) + ", column " + std::to_string(column) + "\n";
      }
    }
  }
  return faults;
}

// 48 characters long: from column 17 it ends at column 64, which leaves 16 columns free on either
// side.
const std::string kPrompt = "P r e s s    E n t e r    T o    C o n t i n u e";

class ArtworkEndToEnd : public MagazineTest {};

TEST_F(ArtworkEndToEnd, ScrollsTheEightVisibleRows) {
  // The window moves only when the selection would leave it. Eight Downs select entry 9 and push
  // first to 2; eleven select 12 with first at 5. Seven Ups from there reach entry 5, still the
  // top row, and the eighth pulls first to 4. P and H act as Down and Up, and the keys of the last
  // walk change nothing.
  const struct {
    std::string keys;
    int first;
    int selected;
  } walks[] = {
      {"", 1, 1},
      {Times("<Down>", 7), 1, 8},
      {Times("<Down>", 8), 2, 9},
      {Times("<Down>", 11), 5, 12},
      {Times("<Down>", 11) + Times("<Up>", 7), 5, 5},
      {Times("<Down>", 11) + Times("<Up>", 8), 4, 4},
      {"PPP", 1, 4},
      {"PPPH", 1, 3},
      {"<Left><Right><Home><End><PgDn>x", 1, 1},
  };
  for (const auto& w : walks) {
    SCOPED_TRACE(w.keys);
    const auto result = Run(kToList + w.keys);
    ASSERT_TRUE(result.screen.ok());
    EXPECT_EQ(ListFaults(result.screen, w.first, w.selected), "") << result.screen.Dump();
    // The line mode shown above the list; no walk presses V, so it stays at 25.
    EXPECT_EQ(result.screen.Text(5, 63, 2), "25");
    // No walk pushes past entry 1 or entry 12, so a sound here would come from an ordinary move.
    EXPECT_EQ(result.sounds, "") << "a tone away from the ends";
  }
}

TEST_F(ArtworkEndToEnd, SoundsOneTickAt1000HzAtEitherEnd) {
  // Each key that would pass an end adds one line to the sounds and leaves the list as it was,
  // without wrapping round. Eleven P reach entry 12, so the two after them give two lines.
  const struct {
    std::string keys;
    std::string sounds;
    int first;
    int selected;
  } cases[] = {
      {"<Up>", "1000 1\n", 1, 1},
      {"H<Up>", "1000 1\n1000 1\n", 1, 1},
      {Times("<Down>", 11) + "<Down>", "1000 1\n", 5, 12},
      {Times("P", 11) + "PP", "1000 1\n1000 1\n", 5, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto result = Run(kToList + c.keys);
    EXPECT_EQ(result.sounds, c.sounds);
    EXPECT_EQ(ListFaults(result.screen, c.first, c.selected), "") << result.screen.Dump();
  }
}

TEST_F(ArtworkEndToEnd, ShowsTheWorkInTheRowsVChose) {
  // V in either case switches between 25 and 50 rows, so "vV" ends at 25 again. The switch is made
  // in the list and takes effect when the viewer shows the work.
  const struct {
    std::string keys;
    int rows;
    std::string picture;
  } cases[] = {
      {"<Enter>", 25, "AW-01 from ANSI.2"},
      {"V<Enter>", 50, "AW-01 from ANSI.2"},
      {"vV<Down><Down><Enter>", 25, "AW-03 from ANSI.1"},
      {Times("<Down>", 3) + "v<Enter>", 50, "OPENER from ANSI.1"},
      {Times("<Down>", 11) + "<Enter>", 25, "AW-12 from ANSI.2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // The keys run out at the viewer's prompt.
    const auto result = Run(kToList + c.keys);
    // Must hold before going on, because the prompt is looked up in row c.rows, the last row of
    // the expected height.
    ASSERT_EQ(result.screen.rows(), c.rows) << result.screen.Dump();
    // The caption names the work and its archive, so the right work taken from the wrong archive
    // fails as well.
    EXPECT_EQ(result.screen.Text(1, 1, static_cast<int>(c.picture.size())), c.picture)
        << result.screen.Dump();
    EXPECT_EQ(result.screen.Text(c.rows, 17, static_cast<int>(kPrompt.size())), kPrompt);
  }
}

TEST_F(ArtworkEndToEnd, ComesBackIn25RowsWithTheLineModeKept) {
  // The first Enter shows the work and the second answers the viewer's prompt. The list itself is
  // back in 25 rows even where its mode field still reads 50. Nine Downs select entry 10, which
  // puts first at 10 - 7 = 3, and the showing must not disturb that.
  const struct {
    std::string keys;
    std::string mode;
    int first;
    int selected;
  } cases[] = {
      {"V<Enter><Enter>", "50", 1, 1},
      {"<Enter><Enter>", "25", 1, 1},
      {Times("<Down>", 9) + "V<Enter><Enter>", "50", 3, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto result = Run(kToList + c.keys);
    ASSERT_EQ(result.screen.rows(), 25);
    EXPECT_EQ(result.screen.Text(5, 63, 2), c.mode);
    EXPECT_EQ(ListFaults(result.screen, c.first, c.selected), "") << result.screen.Dump();
  }
}

TEST_F(ArtworkEndToEnd, TheNoteBringsTheListBackUnchanged) {
  // Four and five Downs select entries 5 and 6, the two note rows, which bring up no viewer prompt
  // to answer.
  for (int downs : {4, 5}) {
    SCOPED_TRACE(downs);
    const std::string toNote = kToList + Times("<Down>", downs);
    const auto before = Run(toNote);
    const auto after = Run(toNote + "<Enter>");
    ASSERT_TRUE(before.screen.ok() && after.screen.ok());
    EXPECT_EQ(after.screen.Dump(), before.screen.Dump());
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        // Stops at the first cell that differs; otherwise a wrong colour could report up to 2000
        // cells.
        ASSERT_EQ(after.screen.Attr(row, column), before.screen.Attr(row, column))
            << "row " << row << ", column " << column;
      }
    }
  }
}

TEST_F(ArtworkEndToEnd, OpensAgainAtTheTopIn25Rows) {
  // Esc leaves the list and Enter opens it again from the same menu entry. Both the selection at
  // entry 10 and the 50 set by V must be forgotten.
  const auto result = Run(kToList + Times("<Down>", 9) + "V<Esc><Enter>");
  EXPECT_EQ(result.screen.Text(5, 63, 2), "25") << result.screen.Dump();
  EXPECT_EQ(ListFaults(result.screen, 1, 1), "");
}

TEST_F(ArtworkEndToEnd, TwoShowingsInARowWithTheRealViewer) {
  // The first showing runs in 25 rows and the second, of entry 2, in 50, so the second starts from
  // a screen the viewer has already changed and restored.
  const auto result = Run(kToList + "<Enter><Enter><Down>V<Enter><Enter>");
  ASSERT_EQ(result.screen.rows(), 25);
  EXPECT_EQ(result.screen.Text(5, 63, 2), "50");
  EXPECT_EQ(ListFaults(result.screen, 1, 2), "") << result.screen.Dump();
  EXPECT_TRUE(ReaderFiles().empty());
}

// The stand-in viewer ends at once, so no prompt needs its Enter.
TEST_F(ArtworkEndToEnd, EachShowingMakesItsOwnCopiesInThePrivateDirectory) {
  ShipViewer(kViewerRecorder);
  const std::string record = scratch_.File("viewer.record");
  // The first recorded run is the opener, before the main menu. In the list the keys then show
  // entry 1, entry 2 and, after V, entry 3: four runs in all.
  const auto result = Run("<Enter>" + Times("<Down>", 5) + "<Enter>" + "<Enter><Down><Enter>V<Down><Enter>",
                          {{"SKW_VIEWER_RECORD", record}});
  std::vector<std::string> runs;
  const std::string all = ReadFile(record);
  // Every run must end in the byte 0x1E, the last one too, because start steps to just past it.
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t end = all.find('\x1E', start);
    runs.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(runs.size(), 4u) << all;
  // Each run: its arguments, a directory of its own under TMPDIR, the files
  // there (nothing of an earlier showing) and the archive it was given.
  const std::string workDir =
      runs[0].substr(runs[0].find("|cwd:") + 5, runs[0].find("|files:") - runs[0].find("|cwd:") - 5);
  // rfind with position 0 tests for a prefix. The directory's name is taken from the first run and
  // expected in all four, so one session must keep using one directory.
  EXPECT_EQ(workDir.rfind(tmp_.path() + "/", 0), 0u) << workDir;
  // The two SCN files are expected only in the runs started from the list; the opener's run must
  // not have them.
  const std::string listFiles = "ANSI.DAT,SKWTYPE.EXE,TEMP.SCN,TEMP2.SCN";
  // The second argument follows the line mode: A for 25 rows, B once V has chosen 50.
  const std::vector<std::string> expected = {
      "args:OPENER A|cwd:" + workDir + "|files:ANSI.DAT,SKWTYPE.EXE|ansi:" + shipped_["ANSI.1"],
      "args:AW-01 A|cwd:" + workDir + "|files:" + listFiles + "|ansi:" + shipped_["ANSI.2"],
      "args:AW-02 A|cwd:" + workDir + "|files:" + listFiles + "|ansi:" + shipped_["ANSI.2"],
      "args:AW-03 B|cwd:" + workDir + "|files:" + listFiles + "|ansi:" + shipped_["ANSI.1"],
  };
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(runs[i], expected[i]) << "run " << i + 1;
  EXPECT_TRUE(ReaderFiles().empty());
  EXPECT_EQ(ListFaults(result.screen, 1, 3), "") << result.screen.Dump();
}

// Nothing the reader keeps in the current directory may stand in for the
// viewer: the launch runs its own copy, whatever else is called SKWTYPE.
TEST_F(ArtworkEndToEnd, RunsTheViewerCopyNotAProgramInTheReadersDirectory) {
  ShipViewer(kViewerRecorder);
  const std::string record = scratch_.File("viewer.record");
  for (const char* planted : {"SKWTYPE", "SKWTYPE.EXE"}) {
    SCOPED_TRACE(planted);
    // Clears the previous pass's record, so that what is read below can only come from this run.
    std::filesystem::remove(record);
    std::filesystem::copy_file(kViewerRecorder, reader_.File(planted));
    Run("<Enter>", {{"SKW_VIEWER_RECORD", record}});
    const std::string run = ReadFile(record);
    // The record tells the programs apart by working directory: it must lie under TMPDIR and not
    // be the reader's.
    EXPECT_EQ(run.find("|cwd:" + reader_.path() + "|"), std::string::npos) << run;
    EXPECT_EQ(run.rfind("args:OPENER A|cwd:" + tmp_.path() + "/", 0), 0u) << run;
    std::filesystem::remove(reader_.File(planted));
  }
}

}  // namespace
}  // namespace skw::test
