// The platform end to end: the PROBE program run on the headless console,
// keys in through SKW_KEYS, screens out through SKW_SCREEN.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "tests/support/run.h"
#include "tests/support/screen_file.h"

namespace skw::test {
namespace {

const std::string kProbe = PROBE_PATH;

RunResult RunProbe(const TempDir& dir, const std::vector<std::string>& args, const std::string& keys,
                   std::map<std::string, std::string> env = {}) {
  env["SKW_CONSOLE"] = "headless";
  env["SKW_KEYS"] = keys;
  env["SKW_SCREEN"] = dir.File("screen.bin");
  env["TMPDIR"] = dir.path();
  return RunProgram(kProbe, args, env, std::filesystem::path(kProbe).parent_path().string());
}

TEST(HeadlessConsole, TypesScriptedKeysAndWritesTheScreen) {
  TempDir dir;
  const RunResult run = RunProbe(dir, {"keys"}, "a<Up><F1><<><Esc><Enter>");
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  const ScreenFile screen(dir.File("screen.bin"));
  ASSERT_TRUE(screen.ok());
  ASSERT_EQ(screen.rows(), 25);
  EXPECT_EQ(screen.Text(1, 1, 5), "Keys:");
  const char* expected[] = {"key 97 ", "key 0 72 ", "key 0 59 ", "key 60 ", "key 27 ", "key 13 "};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(screen.Text(2 + i, 1, static_cast<int>(std::string(expected[i]).size())), expected[i])
        << screen.Dump();
  }
}

TEST(HeadlessConsole, EndsWithStatusThreeWhenTheKeysRunOut) {
  TempDir dir;
  const RunResult run = RunProbe(dir, {"keys"}, "xy");
  EXPECT_EQ(run.exitStatus, 3) << run.output;
  const ScreenFile screen(dir.File("screen.bin"));
  ASSERT_TRUE(screen.ok());
  EXPECT_EQ(screen.Text(3, 1, 7), "key 121");
}

TEST(HeadlessConsole, RefusesAnUnknownKeyName) {
  TempDir dir;
  const RunResult run = RunProbe(dir, {"keys"}, "<Enterr>");
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.output.find("unknown key <Enterr>"), std::string::npos) << run.output;
}

// The main chooses the console by SKW_CONSOLE; with no terminal to run in,
// the default one and any unknown name end the program with a message.
TEST(ConsoleChoice, NamesTheConsoleOrSaysWhyNot) {
  const struct {
    const char* console;
    const char* message;
  } cases[] = {
      {"", "needs a terminal"},
      {"terminal", "needs a terminal"},
      {"bogus", "PROBE: SKW_CONSOLE must be"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const RunResult run =
        RunProgram(kProbe, {"keys"}, {{"SKW_CONSOLE", c.console}, {"TMPDIR", dir.path()}}, dir.path());
    EXPECT_EQ(run.exitStatus, 1) << c.console << ": " << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.console << ": " << run.output;
  }
}

TEST(ChildProgram, DrawsOnTheSharedScreenAndReadsTheSharedKeyboard) {
  TempDir dir;
  const RunResult run = RunProbe(dir, {"parent"}, "cp");
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  const ScreenFile screen(dir.File("screen.bin"));
  ASSERT_TRUE(screen.ok());
  // What the child left stays on the parent's screen, and each read its key.
  EXPECT_EQ(screen.Text(1, 1, 13), "parent before") << screen.Dump();
  EXPECT_EQ(screen.Text(2, 1, 10), "child here");
  EXPECT_EQ(screen.Text(3, 1, 13), "child got 99 ");
  EXPECT_EQ(screen.Text(20, 1, 15), "parent got 112 ");
}

TEST(ChildProgram, KeysRunningOutInTheChildEndBothWithStatusThree) {
  TempDir dir;
  const RunResult run = RunProbe(dir, {"parent"}, "");
  EXPECT_EQ(run.exitStatus, 3) << run.output;
  const ScreenFile screen(dir.File("screen.bin"));
  ASSERT_TRUE(screen.ok());
  EXPECT_EQ(screen.Text(2, 1, 10), "child here");
}

// A child whose parent died before the child could ask to end with it is
// re-parented by then: it ends at once, as the parent's end would end it,
// before it touches the adapter.
TEST(ChildProgram, EndsAtOnceWhenItsParentIsAlreadyGone) {
  TempDir dir;
  const RunResult run = RunProbe(dir, {"child"}, "",
                                 {{"SKW_ADAPTER_FD", "3"}, {"SKW_PARENT_PID", std::to_string(getpid() + 1)}});
  EXPECT_EQ(run.signal, SIGTERM) << run.exitStatus << "\n" << run.output;
}

TEST(FatalError, ShowsTheDosMessageAtTheCursorAndOnStandardErrorAndEndsWithStatusOne) {
  TempDir dir;
  const RunResult run = RunProbe(dir, {"fail"}, "");
  EXPECT_EQ(run.exitStatus, 1) << run.output;
  const ScreenFile screen(dir.File("screen.bin"));
  ASSERT_TRUE(screen.ok());
  EXPECT_EQ(screen.Text(5, 1, 14), "File not found") << screen.Dump();
  // And once more for a script or a log, in one line.
  EXPECT_EQ(run.output, "PROBE: File not found\n");
}

}  // namespace
}  // namespace skw::test
