// skwview (`skarnweave view`) end to end on the headless console: files of
// art in, keys through SKW_KEYS, the last screen out through SKW_SCREEN.
// The magazine's own art shows as the magazine's viewer shows its section.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/screen_file.h"

namespace skw::test {
namespace {

const std::string kFileViewer = SKWVIEW_PATH;
const std::string kViewer = SKWTYPE_PATH;
const std::string kMagazine = MAGAZINE_DIR;
const std::string kFixtures = ART_FIXTURES;
const std::string kOpener = MAGAZINE_SCREENS "/ANSI.1/OPENER.ANS";
const std::string kPrompt = "P r e s s    E n t e r    T o    C o n t i n u e";

struct Showing {
  RunResult result;
  std::string screenBytes;
  ScreenFile screen;
};

Showing Headless(const std::string& program, const std::vector<std::string>& args, const std::string& keys,
                 const TempDir& dir) {
  const std::string screen = dir.File("screen.scn");
  std::filesystem::remove(screen);
  RunResult result = RunProgram(
      program, args,
      {{"SKW_CONSOLE", "headless"}, {"SKW_KEYS", keys}, {"SKW_SCREEN", screen}, {"TMPDIR", dir.path()}},
      dir.path());
  const bool written = std::filesystem::exists(screen);
  return {result, written ? ReadFile(screen) : "", ScreenFile(screen)};
}

// The screen the magazine's viewer shows for OPENER of ANSI.1 at its prompt.
std::string ViewerScreen(const std::string& mode) {
  TempDir dir;
  std::filesystem::copy_file(kMagazine + "/ANSI.1", dir.File("ANSI.DAT"));
  const Showing run = Headless(kViewer, {"OPENER", mode}, "", dir);
  EXPECT_EQ(run.result.exitStatus, 3) << run.result.output;
  return run.screenBytes;
}

TEST(Skwview, TheMagazinesArtShowsAsTheViewerShowsItsSection) {
  TempDir dir;
  for (const auto& [option, mode] : {std::pair<std::string, std::string>{"25", "A"}, {"50", "B"}}) {
    const Showing run = Headless(kFileViewer, {"--rows", option, kOpener}, "", dir);
    EXPECT_EQ(run.result.exitStatus, 3) << run.result.output;
    ASSERT_TRUE(run.screen.ok());
    EXPECT_EQ(run.screen.rows(), std::stoi(option));
    EXPECT_EQ(run.screenBytes, ViewerScreen(mode)) << run.screen.Dump();
  }
}

// Enter goes from one file to the next and ends after the last; the credit
// of a record stands above the prompt, centred, the title in bright white.
TEST(Skwview, FilesOneAfterAnotherWithTheirCredits) {
  TempDir dir;
  const std::vector<std::string> files = {kFixtures + "/ice.ans", kFixtures + "/narrow.ans", kOpener};
  const struct {
    std::string keys;
    int status;
    std::string credit;  // row 24, empty for none
  } cases[] = {
      {"", 3, "Low Tide Lamps \xFA by Quill \xFA Halvek"},
      {"<Enter>", 3, "Harbour Posts \xFA by Orv \xFA Skarnweave"},
      {"<Enter>x<Enter>", 3, ""},
      {"<Enter><Enter><Enter>", 0, ""},
  };
  for (const auto& c : cases) {
    const Showing run = Headless(kFileViewer, files, c.keys, dir);
    EXPECT_EQ(run.result.exitStatus, c.status) << c.keys << ": " << run.result.output;
    ASSERT_TRUE(run.screen.ok()) << c.keys;
    EXPECT_EQ(run.screen.Text(25, 17, 48), kPrompt) << c.keys << "\n" << run.screen.Dump();
    if (c.credit.empty()) {
      EXPECT_EQ(run.screen.Text(24, 74, 3), "g7!") << c.keys << "\n" << run.screen.Dump();
      continue;
    }
    const int column = 1 + (80 - static_cast<int>(c.credit.size())) / 2;
    EXPECT_EQ(run.screen.Text(24, column, static_cast<int>(c.credit.size())), c.credit) << run.screen.Dump();
    EXPECT_EQ(run.screen.Attr(24, column), 0x0F);
    EXPECT_EQ(run.screen.Text(24, 1, column - 1), std::string(column - 1, ' '));
  }
}

// The pieces as drawn, moved up by the viewer's one scroll: iCE's bit 7
// stays in the cells (the display, not the interpreter, makes it a
// background); the narrow piece keeps its width. A short piece leaves the
// row above the prompt to the credit and loses no row to it.
TEST(Skwview, CellsOfTheFixtures) {
  TempDir dir;
  const Showing ice = Headless(kFileViewer, {kFixtures + "/ice.ans"}, "", dir);
  ASSERT_TRUE(ice.screen.ok()) << ice.result.output;
  EXPECT_EQ(ice.screen.Attr(1, 9), 0x97) << ice.screen.Dump();  // ESC[5;44m: blink, on blue
  EXPECT_EQ(ice.screen.Attr(2, 9), 0x17);
  EXPECT_EQ(ice.screen.Text(3, 1, 20), std::string(20, '\xC4'));
  const Showing narrow = Headless(kFileViewer, {kFixtures + "/narrow.ans"}, "", dir);
  ASSERT_TRUE(narrow.screen.ok()) << narrow.result.output;
  EXPECT_EQ(narrow.screen.Text(1, 1, 41), std::string(40, '\xDB') + " ") << narrow.screen.Dump();
}

TEST(Skwview, EscapeLeavesBeforeTheRest) {
  TempDir dir;
  const Showing run = Headless(kFileViewer, {kFixtures + "/ice.ans", kOpener}, "x<Esc>", dir);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.output;
  ASSERT_TRUE(run.screen.ok());
  EXPECT_EQ(run.screen.Text(3, 1, 20), std::string(20, '\xC4')) << run.screen.Dump();
}

// Every file is checked before anything is shown: one line on stderr, exit
// 1, no screen, wherever the bad file stands in the list.
TEST(Skwview, ABadFileIsOneLineAndExitOneBeforeAnythingShows) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  const struct {
    std::string file, says;
  } cases[] = {
      {dir.File("folder"), "a directory, not a file"},
      {"/dev/zero", "not a regular file"},
      {kFixtures + "/wide.ans", "a width of 132 characters"},
      {kFixtures + "/cut.ans", "cut short"},
      {kFileViewer, "ANSI"},  // a program: too long, or NUL bytes
  };
  for (const auto& c : cases) {
    const Showing run = Headless(kFileViewer, {kOpener, c.file}, "<Enter><Enter>", dir);
    EXPECT_EQ(run.result.exitStatus, 1) << c.file;
    EXPECT_EQ(run.result.output.find('\n'), run.result.output.size() - 1) << run.result.output;
    EXPECT_TRUE(run.result.output.starts_with("skarnweave view: " + c.file + ": ")) << run.result.output;
    EXPECT_NE(run.result.output.find(c.says), std::string::npos) << run.result.output;
    EXPECT_TRUE(run.screenBytes.empty()) << c.file;
  }
}

TEST(Skwview, UsageErrorsExitTwo) {
  TempDir dir;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"--rows", "40", kOpener}, {"--rows"}, {"--frobnicate", kOpener}}) {
    const Showing run = Headless(kFileViewer, args, "", dir);
    EXPECT_EQ(run.result.exitStatus, 2) << testing::PrintToString(args);
    EXPECT_NE(run.result.output.find("Usage: skarnweave view"), std::string::npos) << run.result.output;
  }
}

}  // namespace
}  // namespace skw::test
