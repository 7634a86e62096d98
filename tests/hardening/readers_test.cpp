// Readers the magazine must bear: 32 at once in one magazine directory (half
// of them ended by SIGTERM midway), an installed read-only copy, and broken
// magazines, each run on the headless console. Every run leaves no working
// file behind and changes no file of the magazine; every run that ends ends
// on the expected screen or with a clear message.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/hardening/magazine_runs.h"
#include "tests/hardening/pty_session.h"
#include "tests/support/run.h"
#include "tests/support/screen_file.h"

namespace skw::test {
namespace {

namespace fs = std::filesystem;

const std::string kMagazine = SKW_MAGAZINE_DIR;

std::string Times(const std::string& keys, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += keys;
  return all;
}

// One reader's walk, from the start: an article paged through, two works of
// the artwork list shown by the viewer (in 25 and in 50 rows), the artist
// form filled in with answers of the reader's own; four times over. It ends
// in the Applications submenu.
std::string Walk(int reader) {
  std::string keys = "<Enter><Enter>";  // the opener's prompt, the first layout
  for (int round = 1; round <= 4; ++round) {
    if (round > 1) keys += "<Esc>" + Times("<Up>", 6);  // back to Introduction
    keys += "<Enter><Enter><PgDn><PgDn><Down><Esc><Esc>";
    keys += Times("<Down>", 5) + "<Enter><Down><Down><Enter><Enter>V<Enter><Enter><Esc>";
    keys += "<Down><Enter><Enter>";
    for (int field = 1; field <= 7; ++field) {
      keys += "reader " + std::to_string(reader) + " round " + std::to_string(round) + " field " +
              std::to_string(field) + "<Enter>";
    }
    keys += "n<Enter>g<Enter>p<Enter>w<Enter>AB<Enter>";
  }
  return keys;
}

// What the walk's form writes in a round; the last round's by default.
std::string Application(int reader, int round = 4) {
  std::string text;
  for (int field = 1; field <= 7; ++field) {
    text += "\"reader " + std::to_string(reader) + " round " + std::to_string(round) + " field " +
            std::to_string(field) + "\"\r\n";
  }
  text += "\"n\"\r\n";
  for (int board = 0; board < 7; ++board) text += "\"\"\r\n";
  return text + "\"g\"\r\n\"p\"\r\n\"w\"\r\n";
}

// Processes whose current directory lies under `dir` (a viewer runs in its
// reader's working directory, and would stay there if its reader left it).
std::vector<std::string> ProcessesUnder(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec;
    const std::string cwd = fs::read_symlink(entry.path() / "cwd", ec).string();
    if (!ec && cwd.rfind(dir + "/", 0) == 0) found.push_back(pid + " in " + cwd);
  }
  return found;
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

class Readers : public testing::Test {
 protected:
  HeadlessRun Run(int reader, const std::string& keys) const {
    const std::string n = std::to_string(reader);
    return {keys,         scratch_.File("screen" + n), scratch_.File("log" + n), tmp_.path(), reader_.path(),
            drive_.path()};
  }

  // One reader alone: the screen every reader of the walk must end on.
  std::string ExpectedScreen() {
    const HeadlessRun solo = Run(0, Walk(0));
    const int status = WaitForRun(StartHeadless(kMagazine + "/SKW3", solo));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3)
        << DescribeStatus(status) << ReadFile(solo.logFile);
    EXPECT_EQ(ReadFile(reader_.File("AB-ART.APP")), Application(0));
    fs::remove(reader_.File("AB-ART.APP"));
    const ScreenFile screen(solo.screenFile);
    EXPECT_TRUE(screen.ok());
    EXPECT_NE(screen.Dump().find("Apply as Artist"), std::string::npos) << screen.Dump();
    return ReadFile(solo.screenFile);
  }

  TempDir tmp_, reader_, drive_, scratch_;
};

TEST_F(Readers, ThirtyTwoAtOnceHalfOfThemEndedMidway) {
  constexpr int kReaders = 32;
  const auto shipped = Snapshot(kMagazine);
  const std::string expected = ExpectedScreen();

  std::vector<pid_t> pids;
  for (int reader = 0; reader < kReaders; ++reader) {
    pids.push_back(StartHeadless(kMagazine + "/SKW3", Run(reader, Walk(reader))));
  }
  // The odd readers get a SIGTERM at a moment of their walk's own: some while
  // they start up, the others anywhere in the walk.
  std::mt19937 random(20260101);
  std::vector<std::thread> killers;
  for (int reader = 1; reader < kReaders; reader += 2) {
    const int delayUs = reader < 10 ? std::uniform_int_distribution<int>(0, 3000)(random)
                                    : std::uniform_int_distribution<int>(3000, 150000)(random);
    killers.emplace_back([pid = pids[reader], delayUs] {
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
      kill(pid, SIGTERM);
    });
  }
  for (auto& killer : killers) killer.join();

  // Whichever reader saved last, in whatever round (one ended midway may
  // save its third after the others' fourth on a busy machine), the file is
  // one whole application.
  std::set<std::string> applications;
  for (int reader = 0; reader < kReaders; ++reader) {
    for (int round = 1; round <= 4; ++round) applications.insert(Application(reader, round));
  }
  int endedMidway = 0;
  for (int reader = 0; reader < kReaders; ++reader) {
    SCOPED_TRACE("reader " + std::to_string(reader));
    const int status = WaitForRun(pids[reader]);
    const HeadlessRun run = Run(reader, "");
    if (reader % 2 == 1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) {
      ++endedMidway;
      continue;
    }
    // A SIGTERM that came too late finds the walk done.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3)
        << DescribeStatus(status) << ReadFile(run.logFile);
    EXPECT_EQ(ReadFile(run.screenFile), expected) << ScreenFile(run.screenFile).Dump();
  }
  EXPECT_GT(endedMidway, 4) << "too few readers were ended midway to tell anything";
  // A viewer whose reader was ended goes with it.
  std::vector<std::string> left = ProcessesUnder(tmp_.path());
  for (int i = 0; i < 50 && !left.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    left = ProcessesUnder(tmp_.path());
  }
  EXPECT_TRUE(left.empty()) << "viewers left running: " << testing::PrintToString(left);
  EXPECT_TRUE(fs::is_empty(tmp_.path()))
      << "working directories left: " << testing::PrintToString(Names(tmp_.path()));
  EXPECT_EQ(Names(reader_.path()), std::vector<std::string>{"AB-ART.APP"})
      << "a temporary left in the reader's directory";
  EXPECT_EQ(applications.count(ReadFile(reader_.File("AB-ART.APP"))), 1u)
      << "the application is no reader's whole one:\n"
      << ReadFile(reader_.File("AB-ART.APP"));
  EXPECT_TRUE(Snapshot(kMagazine) == shipped) << "a file of the magazine changed";
}

// An installed copy: the programs and archives in a directory no one may
// write to. The walk ends on the same screen.
TEST_F(Readers, AReadOnlyMagazineDirectoryWorks) {
  const std::string expected = ExpectedScreen();
  TempDir installed;
  for (const auto& entry : fs::directory_iterator(kMagazine)) {
    fs::copy(entry.path(), installed.path() + "/" + entry.path().filename().string());
  }
  const auto shipped = Snapshot(installed.path());
  const bool root = geteuid() == 0;
  if (!root) {
    for (const auto& entry : fs::directory_iterator(installed.path())) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::remove);
    }
    fs::permissions(installed.path(), fs::perms::owner_write, fs::perm_options::remove);
  }
  const HeadlessRun run = Run(1, Walk(1));
  const std::string dir = installed.path();
  const int status = WaitForRun(StartHeadless(dir + "/SKW3", run, [root, dir] {
    // Root writes anywhere but on a read-only mount.
    if (root && !MountReadOnly(dir)) return false;
    return access(dir.c_str(), W_OK) != 0;
  }));
  if (!root) fs::permissions(installed.path(), fs::perms::owner_write, fs::perm_options::add);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 99)
    GTEST_SKIP() << "no read-only directory can be made here";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3)
      << DescribeStatus(status) << ReadFile(run.logFile);
  EXPECT_EQ(ReadFile(run.screenFile), expected) << ScreenFile(run.screenFile).Dump();
  EXPECT_EQ(ReadFile(reader_.File("AB-ART.APP")), Application(1));
  EXPECT_TRUE(fs::is_empty(tmp_.path()));
  EXPECT_TRUE(Snapshot(installed.path()) == shipped);
}

// A broken magazine: each fault ends the run with the DOS message on the
// screen and status 1; nothing is left behind and nothing else is lost (the
// reader's earlier application stays as it was).
TEST_F(Readers, EachFaultOfTheMagazineEndsWithAClearMessage) {
  const std::string earlier = "\"an earlier application\"\r\n";
  const struct {
    const char* what;
    void (*spoil)(const std::string& magazine);
    std::string keys;
    std::vector<const char*> messages;
  } cases[] = {
      {"an article archive missing",
       [](const std::string& m) { fs::remove(m + "/ARTICLES.1"); },
       "<Enter><Enter><Enter><Enter>",
       {"File not found"}},
      {"an article archive that cannot be read",
       [](const std::string& m) {
         fs::remove(m + "/ARTICLES.2");
         fs::create_directory(m + "/ARTICLES.2");
       },
       "<Enter><Enter><Down><Down><Enter><Enter>",
       {"Path/File access error"}},
      {"an article that never ends",
       [](const std::string& m) {
         WriteFile(m + "/ARTICLES.1", "\xEFThe Rebirth\r\n\" VUL\",\" 03/95\"\r\nno closing marker\r\n");
       },
       "<Enter><Enter><Enter><Enter>",
       {"Input past end of file"}},
      {"a screen archive missing",
       [](const std::string& m) { fs::remove(m + "/ANSI.1"); },
       "<Enter>",
       {"File not found"}},
      {"the viewer missing",
       [](const std::string& m) { fs::remove(m + "/SKW1.DAT"); },
       "<Enter>",
       {"Bad command or file name", "File not found"}},
      {"a viewer that is no program",
       [](const std::string& m) {
         WriteFile(m + "/SKW1.DAT", "MZ but not really\r\n");
         fs::permissions(m + "/SKW1.DAT", fs::perms::owner_all);
       },
       "<Enter>",
       {"Path/File access error"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir magazine;
    for (const auto& entry : fs::directory_iterator(kMagazine)) {
      fs::copy(entry.path(), magazine.path() + "/" + entry.path().filename().string());
    }
    c.spoil(magazine.path());
    const auto shipped = Snapshot(magazine.path());
    WriteFile(reader_.File("AB-ART.APP"), earlier);
    const HeadlessRun run = Run(2, c.keys);
    const int status = WaitForRun(StartHeadless(magazine.path() + "/SKW3", run));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
        << DescribeStatus(status) << ReadFile(run.logFile);
    const ScreenFile screen(run.screenFile);
    ASSERT_TRUE(screen.ok());
    std::string shown;
    for (int row = 1; row <= screen.rows(); ++row) shown += screen.Text(row) + "\n";
    for (const char* message : c.messages) EXPECT_NE(shown.find(message), std::string::npos) << screen.Dump();
    EXPECT_TRUE(fs::is_empty(tmp_.path())) << "the working directory was left behind";
    EXPECT_TRUE(Snapshot(magazine.path()) == shipped) << "the magazine changed";
    EXPECT_EQ(Names(reader_.path()), std::vector<std::string>{"AB-ART.APP"});
    EXPECT_EQ(ReadFile(reader_.File("AB-ART.APP")), earlier);
  }
}

// The artist form from the start, every field answered, the abbreviation AB.
std::string ToSavedArtistForm() {
  return "<Enter><Enter>" + Times("<Down>", 6) + "<Enter><Enter>" + Times("x<Enter>", 7) +
         "n<Enter>g<Enter>p<Enter>w<Enter>AB<Enter>";
}

// An application that cannot be saved says why in its box, waits for a key
// and goes back to the submenu, as a saved one does; a link planted at its
// name is replaced, never written through.
TEST_F(Readers, TheApplicationFileIsWrittenWholeOrNotAtAll) {
  const std::string reader = reader_.path();
  const auto readOnly = [reader] { return MountReadOnly(reader) && access(reader.c_str(), W_OK) != 0; };
  {
    SCOPED_TRACE("a read-only directory: the message");
    const HeadlessRun run = Run(3, ToSavedArtistForm());
    const int status = WaitForRun(StartHeadless(kMagazine + "/SKW3", run, readOnly));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 99)
      GTEST_SKIP() << "no read-only directory can be made here";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3)
        << DescribeStatus(status) << ReadFile(run.logFile);
    EXPECT_EQ(ScreenFile(run.screenFile).Text(13, 20, 41), "Could not save the application: read-only");
  }
  {
    SCOPED_TRACE("a read-only directory: a key, then the submenu");
    const HeadlessRun run = Run(3, ToSavedArtistForm() + " ");
    const int status = WaitForRun(StartHeadless(kMagazine + "/SKW3", run, readOnly));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3)
        << DescribeStatus(status) << ReadFile(run.logFile);
    EXPECT_NE(ScreenFile(run.screenFile).Dump().find("Apply as Artist"), std::string::npos);
  }
  EXPECT_TRUE(fs::is_empty(reader_.path()));
  {
    SCOPED_TRACE("a link planted at the name");
    const std::string outside = scratch_.File("outside");
    WriteFile(outside, "not an application");
    fs::create_symlink(outside, reader_.File("AB-ART.APP"));
    const HeadlessRun run = Run(4, ToSavedArtistForm());
    const int status = WaitForRun(StartHeadless(kMagazine + "/SKW3", run));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3)
        << DescribeStatus(status) << ReadFile(run.logFile);
    EXPECT_EQ(ReadFile(outside), "not an application");
    EXPECT_FALSE(fs::is_symlink(reader_.File("AB-ART.APP")));
    EXPECT_EQ(ReadFile(reader_.File("AB-ART.APP")).substr(0, 5), "\"x\"\r\n");
    EXPECT_EQ(Names(reader_.path()), std::vector<std::string>{"AB-ART.APP"});
  }
  EXPECT_TRUE(fs::is_empty(tmp_.path()));
}

// Without a terminal to draw on, the magazine says so and ends at once.
TEST_F(Readers, NoTerminalGivesAClearMessage) {
  const struct {
    const char* what;
    bool ptyInput;  // standard input a terminal, output redirected
  } cases[] = {{"output to a file", true}, {"input from nowhere, output to a pipe", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    std::string said;
    int exitStatus = -1;
    if (c.ptyInput) {
      PtyOptions options;
      options.cwd = reader_.path();
      options.env = {{"TMPDIR", tmp_.path()}, {"SKW_CONSOLE", "terminal"}, {"TERM", "xterm"}};
      options.stdoutFile = scratch_.File("stdout");
      PtySession session(kMagazine + "/SKW3", options);
      ASSERT_TRUE(session.WaitForEnd(5));
      exitStatus = session.Exited(1) ? 1 : -1;
      said = session.Output();
    } else {
      const RunResult result = RunProgram(
          kMagazine + "/SKW3", {}, {{"TMPDIR", tmp_.path()}, {"SKW_CONSOLE", "terminal"}}, reader_.path(), 5);
      exitStatus = result.exitStatus;
      said = result.output;
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
    EXPECT_EQ(exitStatus, 1);
    EXPECT_NE(said.find("needs a terminal"), std::string::npos) << said;
    EXPECT_TRUE(fs::is_empty(tmp_.path()));
  }
}

}  // namespace
}  // namespace skw::test
