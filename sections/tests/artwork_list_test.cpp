// The artwork list: its twelve rows, and the list run on the headless PC with
// the test program standing in for the viewer.
#include "sections/artwork_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/adapter.h"
#include "sections/tests/dos_folders_test_support.h"
#include "sections/tests/stand_in_viewer.h"

namespace skw {
namespace {

using namespace sections_test;
namespace fs = std::filesystem;

// "|" stands for the bar, character 179.
std::string Bars(std::string text) {
  for (char& c : text) {
    // Swaps one byte for one byte, so the expected rows keep their length and their columns.
    if (c == '|') c = '\xB3';
  }
  return text;
}

TEST(ArtworkRows, AreTheTwelveRowsOfTheList) {
  const char* expected[12] = {
      " Ozel        | Rustgleam           | Iron Orchard   <Review Winner> ",
      " Yrn         | Vel Cobalt          | Tidewater      <Review Winner> ",
      " Pelio       | Quillfire           | Saltmarsh      <Review Winner> ",
      " Skarnweave  | Gloomrider7         | The Opener     <Review Winner> ",
      " VGA Winners | aren't ANSI and ship  apart: SKW3VGA.ZIP, dist sites ",
      " VGA Winners | aren't ANSI and ship  apart: SKW3VGA.ZIP, dist sites ",
      " Halvek      | Orv                 | Night Ferry    <Miscellaneous> ",
      " Zum         | Ashmonger           | Static Saints  <Miscellaneous> ",
      " KRY         | Mothlamp            | Cold Forge     <Miscellaneous> ",
      " Brevin      | Tarnish             | Brevin Logo    <Miscellaneous> ",
      " Tessik      | Kestrel Nine        | Last Broadcast <Miscellaneous> ",
      " Vorne       | Glasswick           | Reformation    <Miscellaneous> ",
  };
  for (int i = 0; i < 12; ++i) {
    const std::string row = ArtworkRowText(kArtworkEntries[static_cast<std::size_t>(i)]);
    // The width adds up as 1 + 12 + 1 for the group and its bar, 1 + 20 + 1 for the second field
    // and its bar, and 1 + 14 + 1 + 15 + 1 for title and tag: 68.
    EXPECT_EQ(row.size(), 68u) << "entry " << i + 1;
    EXPECT_EQ(row, Bars(expected[i])) << "entry " << i + 1;
  }
}

TEST(ArtworkRows, PutEveryFieldOfAWorkInItsColumns) {
  // Fills the fields to their limits of 12, 20, 14 and 15 characters, so a row that cut or padded
  // one wrongly would show it.
  const ArtworkEntry widest{
      "ABCDEFGHIJKL", "abcdefghijklmnopqrst", "TITLETITLETITL", "<Review Winner>", "AW-99", "1"};
  ASSERT_TRUE(ArtworkEntryFits(widest));
  const std::string row = ArtworkRowText(widest);
  EXPECT_EQ(row, Bars(" ABCDEFGHIJKL| abcdefghijklmnopqrst| TITLETITLETITL <Review Winner> "));
  // Anything longer than its field would push the next one out of line.
  EXPECT_FALSE(ArtworkEntryFits({"ABCDEFGHIJKLM", "a", "t", "<Review Winner>", "AW-99", "1"}));
  // 21 characters where 20 fit; the next line has a title of 15 where 14 fit.
  EXPECT_FALSE(ArtworkEntryFits({"A", "abcdefghijklmnopqrstu", "t", "<Review Winner>", "AW-99", "1"}));
  EXPECT_FALSE(ArtworkEntryFits({"A", "a", "TITLETITLETITLE", "<Review Winner>", "AW-99", "1"}));
  // The texts are short enough here, so it is the archive "3" that gets the entry refused: the
  // works lie in archives 1 and 2.
  EXPECT_FALSE(ArtworkEntryFits({"A", "a", "t", "<Review Winner>", "AW-99", "3"}));
}

TEST(ArtworkRows, LetTheNoteRunAcrossTheSecondSeparator) {
  // Entries count from 1 as on the screen, so 5 and 6 are the elements 4 and 5 of the table.
  for (int entry : {5, 6}) {
    const ArtworkEntry& note = kArtworkEntries[static_cast<std::size_t>(entry - 1)];
    EXPECT_FALSE(note.IsWork());
    const std::string row = ArtworkRowText(note);
    EXPECT_EQ(row[13], '\xB3') << "the group field keeps its separator";
    EXPECT_EQ(row[35], ' ') << "no bar where the sentence crosses character 36";
    EXPECT_NE(row.find("ANSI"), std::string::npos);
    EXPECT_NE(row.find("SKW3VGA.ZIP"), std::string::npos);
    EXPECT_EQ(row.find('<'), std::string::npos) << "no tag";
  }
}

class ArtworkListTest : public DosFoldersTest {
 protected:
  void SetUp() override {
    DosFoldersTest::SetUp();
    // The record lies beside the working directory and not in it, so that the tests can expect
    // that directory to be empty after a run.
    viewer_.emplace(magazine_, root_ / "record");
    // The two archives differ in content, so a recorded run tells which of them was copied to
    // ANSI.DAT.
    WriteBytes(magazine_ / "ANSI.1", "archive one");
    WriteBytes(magazine_ / "ANSI.2", "archive two");
    // A menu screen whose every cell differs, to see that it comes back.
    for (int i = 0; i < 2000; ++i) {
      // Letters repeat after 26 cells and attributes after 96, so neighbours differ in both: cell
      // 0 is 'A' on 0x10, cell 26 is 'A' again but on 0x2A.
      TheAdapter().video[i * 2] = static_cast<std::uint8_t>('A' + i % 26);
      TheAdapter().video[i * 2 + 1] = static_cast<std::uint8_t>(0x10 + i % 0x60);
    }
    std::memcpy(menu_, TheAdapter().video, sizeof menu_);
  }
  void TearDown() override {
    viewer_.reset();
    DosFoldersTest::TearDown();
  }
  // Compares the 4000 bytes of 80 x 25 cells, so a wrong attribute counts as much as a wrong
  // character.
  bool MenuIsBack() const { return std::memcmp(menu_, TheAdapter().video, sizeof menu_) == 0; }

  TextScreen screen;
  ProgramState state;
  // Optional because its constructor needs folders that exist only once SetUp has made them.
  std::optional<StandInViewer> viewer_;
  std::uint8_t menu_[4000];
};

TEST_F(ArtworkListTest, EscapeBringsTheMenuBackAndLeavesNoSavedScreen) {
  TypeWhenAsked({kEscape});
  ShowArtworkList(screen, state);
  EXPECT_TRUE(AllKeysTyped());
  EXPECT_TRUE(MenuIsBack());
  EXPECT_TRUE(fs::is_empty(work_));
  // The rows in the state count from 1 and the table from 0; row 13 exists but must stay empty.
  for (int entry = 1; entry <= 12; ++entry) {
    EXPECT_EQ(state.ArtworkRows[entry], ArtworkRowText(kArtworkEntries[static_cast<std::size_t>(entry - 1)]));
  }
  EXPECT_TRUE(state.ArtworkRows[13].empty());
}

TEST_F(ArtworkListTest, VTogglesTheLineModeUntilTheListIsOpenedAgain) {
  const struct {
    const char* what;
    std::vector<KeyCode> keys;
    int lines;
  } cases[] = {
      {"V", {"V"}, 50},
      {"v", {"v"}, 50},
      {"V twice", {"V", "v"}, 25},
      {"extended V", {ExtendedKey('V')}, 25},
      {"other letters", {"w", "W", "b"}, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from 50 shows the reset: "V twice" goes 25, 50, 25, while a list that kept the old
    // value would go 50, 25, 50 and fail.
    state.ViewerLines = 50;  // each opening starts again at 25
    TypeWhenAsked(c.keys + std::vector<KeyCode>{kEscape});
    ShowArtworkList(screen, state);
    EXPECT_TRUE(AllKeysTyped());
    EXPECT_EQ(state.ViewerLines, c.lines);
    EXPECT_TRUE(MenuIsBack());
  }
}

// Down n times from the opening, then Enter: which work the viewer shows.
TEST_F(ArtworkListTest, EnterShowsTheHighlightedWorkFromItsArchive) {
  // The downs are one less than the entry number, as the highlight starts on entry 1 at each
  // opening. 14 downs still give entry 12, so the highlight stops at the last row and does not
  // wrap.
  const struct {
    int downs;
    bool fiftyRows;
    const char* args;
    const char* archive;
  } cases[] = {
      {0, false, "AW-01 A", "archive two"},  {2, false, "AW-03 A", "archive one"},
      {3, true, "OPENER B", "archive one"},  {6, false, "AW-07 A", "archive two"},
      {8, false, "AW-09 A", "archive one"},  {9, true, "AW-10 B", "archive one"},
      {11, false, "AW-12 A", "archive two"}, {14, false, "AW-12 A", "archive two"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // Drops the runs of the case before, so that the comparison below sees exactly one.
    viewer_->Forget();
    std::vector<KeyCode> keys = Repeat(Down(), c.downs);
    if (c.fiftyRows) keys.push_back("V");
    // The Escape is for the list, which must be waiting for keys again once the viewer has ended.
    TypeWhenAsked(keys + std::vector<KeyCode>{kEnter, kEscape});
    ShowArtworkList(screen, state);
    EXPECT_TRUE(AllKeysTyped());
    EXPECT_EQ(viewer_->Runs(), std::vector<std::string>{StandInViewer::Run(c.args, work_, c.archive)});
    EXPECT_TRUE(MenuIsBack());
    EXPECT_TRUE(fs::is_empty(work_));
  }
}

TEST_F(ArtworkListTest, EnterOnTheNoteRunsNoViewer) {
  for (int downs : {4, 5}) {
    // Enter is pressed twice to show that the list stays open after the first; had it closed, keys
    // would be left over and AllKeysTyped would fail.
    TypeWhenAsked(Repeat(Down(), downs) + std::vector<KeyCode>{kEnter, kEnter, kEscape});
    ShowArtworkList(screen, state);
    EXPECT_TRUE(AllKeysTyped());
    // Without a run the record file is not even created, and Runs reads a missing record as no
    // runs.
    EXPECT_TRUE(viewer_->Runs().empty());
    EXPECT_TRUE(MenuIsBack());
    EXPECT_TRUE(fs::is_empty(work_));
  }
}

}  // namespace
}  // namespace skw
