// SKWTYPE end to end on the headless console: a small ANSI.DAT in a
// directory of its own, keys in through SKW_KEYS, the last screen out
// through SKW_SCREEN.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/screen_file.h"

namespace skw::test {
namespace {

// SKWTYPE_PATH and LAUNCHER_PATH must expand to string literals that name the two built programs.
const std::string kViewer = SKWTYPE_PATH;
const std::string kLauncher = LAUNCHER_PATH;
// 48 characters wide, so on an 80-column row it is centred with 16 blanks on each side and fills
// columns 17 to 64. The tests read it back as Text(row, 17, 48).
const std::string kPrompt = "P r e s s    E n t e r    T o    C o n t i n u e";
const std::string kBlankRow(80, ' ');

// The last line gets its CR LF too, and an empty list gives an empty file.
std::string Archive(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A section of three plain lines and one coloured, among others.
std::string SmallArchive() {
  // A hex escape takes in every hex digit after it. "\xEFOPENER" works because O is not one, but a
  // section name starting with A to F or a digit needs its literal split after \xEF.
  return Archive({"\xEFOTHER", "not shown", "\xEFOTHER", "\xEFOPENER", "one", "\x1b[1;31mtwo\x1b[0m", "three",
                  "\xEFOPENER"});
}

struct Showing {
  RunResult result;
  ScreenFile screen;
};

// With withArchive false the archive argument is ignored and no ANSI.DAT is written, which is a
// different case from an empty file.
Showing RunViewer(const std::vector<std::string>& args, const std::string& keys,
                  const std::string& archive = SmallArchive(), bool withArchive = true) {
  TempDir dir;
  if (withArchive) WriteFile(dir.File("ANSI.DAT"), archive);
  std::map<std::string, std::string> env{{"SKW_CONSOLE", "headless"},
                                         {"SKW_KEYS", keys},
                                         {"SKW_SCREEN", dir.File("screen.bin")},
                                         {"TMPDIR", dir.path()}};
  RunResult result = RunProgram(kViewer, args, env, dir.path());
  // The ScreenFile is built here, while dir still exists; the returned Showing outlives the
  // directory.
  return {result, ScreenFile(dir.File("screen.bin"))};
}

// Drawing starts on row 2, and the step that shows the prompt scrolls once, so "one" ends on row
// 1. The blank after each word checks that nothing else follows it. Attribute 0x0C is what
// ESC[1;31m gives: red (4) plus the bright bit (8).
TEST(Skwtype, ModeAShowsThePictureMovedUpOneRowAndThePrompt) {
  const Showing run = RunViewer({"OPENER", "A"}, "<Enter>");
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.output;
  ASSERT_TRUE(run.screen.ok());
  ASSERT_EQ(run.screen.rows(), 25);
  EXPECT_EQ(run.screen.Text(1, 1, 4), "one ") << run.screen.Dump();
  EXPECT_EQ(run.screen.Text(2, 1, 4), "two ");
  EXPECT_EQ(run.screen.Attr(2, 1), 0x0C);
  EXPECT_EQ(run.screen.Text(3, 1, 6), "three ");
  for (int row = 4; row <= 24; ++row) EXPECT_EQ(run.screen.Text(row), kBlankRow) << "row " << row;
  EXPECT_EQ(run.screen.Text(25, 1, 16), std::string(16, ' '));
  EXPECT_EQ(run.screen.Text(25, 17, 48), kPrompt);
  EXPECT_EQ(run.screen.Attr(25, 17), 0x07);
  EXPECT_EQ(run.screen.Attr(25, 64), 0x07);
}

TEST(Skwtype, ModeBDrawsOn50RowsWithThePromptOnRow50) {
  // No keys: the viewer waits at its prompt, and the screen is taken there.
  const Showing run = RunViewer({"OPENER", "B"}, "");
  // Status 3 is how a run ends here when the viewer still waits and the scripted keys have run
  // out; 0 means that Enter ended it.
  EXPECT_EQ(run.result.exitStatus, 3) << run.result.output;
  ASSERT_TRUE(run.screen.ok());
  ASSERT_EQ(run.screen.rows(), 50);
  EXPECT_EQ(run.screen.Text(1, 1, 3), "one") << run.screen.Dump();
  EXPECT_EQ(run.screen.Text(3, 1, 5), "three");
  EXPECT_EQ(run.screen.Text(25), kBlankRow);
  EXPECT_EQ(run.screen.Text(50, 17, 48), kPrompt);
}

// Enter wipes the 50-row picture, so the picture itself can only be checked in a run left waiting
// at the prompt.
TEST(Skwtype, ModeBEndsOnABlank80x25Screen) {
  const Showing run = RunViewer({"OPENER", "B"}, "<Enter>");
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.output;
  ASSERT_TRUE(run.screen.ok());
  ASSERT_EQ(run.screen.rows(), 25);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(run.screen.Text(row), kBlankRow) << run.screen.Dump();
}

// The loader does not match a marker in another letter case, so the typed name has to become
// capitals before the search. The small b must likewise select 50 rows.
TEST(Skwtype, ReadsACommandLineInSmallLetters) {
  const Showing run = RunViewer({"opener", "b"}, "");
  EXPECT_EQ(run.result.exitStatus, 3) << run.result.output;
  ASSERT_TRUE(run.screen.ok());
  ASSERT_EQ(run.screen.rows(), 50);
  EXPECT_EQ(run.screen.Text(1, 1, 3), "one") << run.screen.Dump();
  EXPECT_EQ(run.screen.Text(50, 17, 48), kPrompt);
}

// The two runs differ only in the final Enter, so the change from 3 to 0 is due to that key alone.
TEST(Skwtype, OnlyEnterEndsThePrompt) {
  const Showing waiting = RunViewer({"OPENER", "A"}, "<Esc>x<Down>");
  EXPECT_EQ(waiting.result.exitStatus, 3) << "ended before the keys ran out";
  const Showing ended = RunViewer({"OPENER", "A"}, "<Esc>x<Down><Enter>");
  EXPECT_EQ(ended.result.exitStatus, 0);
}

// L01 goes on row 2 and L24 on row 25. L25 to L30 scroll six times, leaving L06 on row 1, and the
// prompt's own scroll then puts L07 there and L30 on row 24.
TEST(Skwtype, ATallPictureScrollsOneLinePerLineAtTheBottom) {
  std::vector<std::string> file{"\xEFTALL"};
  for (int i = 1; i <= 30; ++i) file.push_back("L" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  file.push_back("\xEFTALL");
  const Showing run = RunViewer({"TALL", "A"}, "<Enter>", Archive(file));
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.output;
  ASSERT_TRUE(run.screen.ok());
  EXPECT_EQ(run.screen.Text(1, 1, 3), "L07") << run.screen.Dump();
  EXPECT_EQ(run.screen.Text(24, 1, 3), "L30");
  EXPECT_EQ(run.screen.Text(25, 17, 48), kPrompt);
}

TEST(Skwtype, ShowsTheLastCopyOfASection) {
  const Showing run =
      RunViewer({"OPENER", "A"}, "<Enter>",
                Archive({"\xEFOPENER", "old", "\xEFOPENER", "\xEFOPENER", "new", "\xEFOPENER"}));
  EXPECT_EQ(run.result.exitStatus, 0);
  EXPECT_EQ(run.screen.Text(1, 1, 4), "new ") << run.screen.Dump();
}

// A section that is not found and one with no lines take different paths in the loader, with
// counts of -2 and 0, but must look the same on screen.
TEST(Skwtype, AMissingOrEmptySectionShowsABlankScreenAndThePrompt) {
  for (const std::string& archive : {SmallArchive(), Archive({"\xEFGONE", "\xEFGONE"})}) {
    const Showing run = RunViewer({"GONE", "A"}, "<Enter>", archive);
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.output;
    ASSERT_TRUE(run.screen.ok());
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(run.screen.Text(row), kBlankRow) << run.screen.Dump();
    EXPECT_EQ(run.screen.Text(25, 17, 48), kPrompt);
  }
}

// The scroll before the prompt still happens for a letter other than A or B, which is why "one" is
// on row 1 here too.
TEST(Skwtype, AnotherModeLetterKeepsTheSizeAndShowsNoPrompt) {
  const Showing waiting = RunViewer({"OPENER", "X"}, "");
  EXPECT_EQ(waiting.result.exitStatus, 3) << "must still wait for Enter";
  ASSERT_TRUE(waiting.screen.ok());
  ASSERT_EQ(waiting.screen.rows(), 25);
  EXPECT_EQ(waiting.screen.Text(1, 1, 3), "one") << waiting.screen.Dump();
  EXPECT_EQ(waiting.screen.Text(25), kBlankRow);
  EXPECT_EQ(RunViewer({"OPENER", "X"}, "<Enter>").result.exitStatus, 0);
}

// A command needs at least two characters to be complete. A lone "B" is therefore not taken as a
// mode letter, and the screen stays at 25 rows.
TEST(Skwtype, ACommandLineTooShortShowsNothingAndWaitsForEnter) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"B"}}) {
    const Showing waiting = RunViewer(args, "x");
    EXPECT_EQ(waiting.result.exitStatus, 3);
    ASSERT_TRUE(waiting.screen.ok());
    EXPECT_EQ(waiting.screen.rows(), 25);
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(waiting.screen.Text(row), kBlankRow) << waiting.screen.Dump();
    EXPECT_EQ(RunViewer(args, "<Enter>").result.exitStatus, 0);
  }
}

TEST(Skwtype, AMissingArchiveEndsWithFileNotFound) {
  const Showing run = RunViewer({"OPENER", "A"}, "<Enter>", "", false);
  EXPECT_EQ(run.result.exitStatus, 1) << run.result.output;
  ASSERT_TRUE(run.screen.ok());
  EXPECT_EQ(run.screen.Text(1, 1, 14), "File not found") << run.screen.Dump();
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(run.screen.Text(row), kBlankRow) << run.screen.Dump();
}

// The loader ends the program when the file runs out before the closing marker, so the message
// stands on row 1 where "one" would otherwise be.
TEST(Skwtype, AnUnterminatedSectionEndsWithInputPastEnd) {
  const Showing run = RunViewer({"OPENER", "A"}, "<Enter>", Archive({"\xEFOPENER", "one", "two"}));
  EXPECT_EQ(run.result.exitStatus, 1) << run.result.output;
  ASSERT_TRUE(run.screen.ok());
  EXPECT_EQ(run.screen.Text(1, 1, 22), "Input past end of file") << run.screen.Dump();
}

TEST(Skwtype, StartedByTheMagazineDrawsOnItsScreenAndReadsItsKeys) {
  TempDir dir;
  // The launcher runs its command tail, "SKWTYPE OPENER A", so the viewer is placed in the run's
  // directory under that name.
  std::filesystem::copy_file(kViewer, dir.File("SKWTYPE.EXE"));
  WriteFile(dir.File("ANSI.DAT"), SmallArchive());
  std::map<std::string, std::string> env{{"SKW_CONSOLE", "headless"},
                                         {"SKW_KEYS", "<Enter>"},
                                         {"SKW_SCREEN", dir.File("screen.bin")},
                                         {"TMPDIR", dir.path()}};
  const RunResult result = RunProgram(kLauncher, {"SKWTYPE", "OPENER", "A"}, env, dir.path());
  // The launcher ends with 0 without looking at a result from its child, so the screen checks
  // below are what show that the viewer drew.
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  const ScreenFile screen(dir.File("screen.bin"));
  ASSERT_TRUE(screen.ok());
  // The viewer's start-up blanked the magazine's screen; its picture and
  // prompt stay after a 25-row showing.
  EXPECT_EQ(screen.Text(1, 1, 4), "one ") << screen.Dump();
  EXPECT_EQ(screen.Text(25, 17, 48), kPrompt);
}

}  // namespace
}  // namespace skw::test
