// The terminal is always given back as it was found: SKW3 (and PROBE, for a
// real stack overflow) on a pseudo-terminal of its own, ended every way it
// can end. After each end the terminal's modes are those from before, the
// cursor is visible, the private working directory is gone, no viewer is
// left running, and the exit status is the signal's.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "tests/hardening/pty_session.h"
#include "tests/support/run.h"

namespace skw::test {
namespace {

namespace fs = std::filesystem;

const std::string kMagazine = SKW_MAGAZINE_DIR;
const std::string kProbe = PROBE_PATH;
const std::string kViewerPrompt = "P r e s s    E n t e r    T o    C o n t i n u e";
const std::string kChooser = "Menu";
const std::string kFarewellLine = "and leave the node light on.";

class TerminalRestore : public testing::Test {
 protected:
  std::unique_ptr<PtySession> Start(const std::string& program, std::vector<std::string> args = {},
                                    std::string cwd = "") {
    PtyOptions options;
    options.args = std::move(args);
    options.cwd = cwd.empty() ? reader_.path() : cwd;
    options.env = {{"TERM", "xterm-256color"},
                   {"TMPDIR", tmp_.path()},
                   {"SKW_DRIVE_C", drive_.path()},
                   {"SKW_CONSOLE", "terminal"}};
    return std::make_unique<PtySession>(program, options);
  }

  // SKW3 from `magazine`, up to the opening screen shown by the viewer.
  std::unique_ptr<PtySession> StartAtTheOpener(const std::string& magazine = kMagazine) {
    auto session = Start(magazine + "/SKW3");
    EXPECT_TRUE(session->WaitFor("Volume", 15)) << session->Screen();
    // A key ends the gag's pauses; the viewer swallows it while it draws.
    session->Type("\r");
    EXPECT_TRUE(session->WaitFor(kViewerPrompt, 20)) << session->Screen();
    return session;
  }

  // The viewer SKW3 runs now.
  static pid_t Viewer(const PtySession& session) {
    for (int i = 0; i < 100; ++i) {
      const auto children = session.Children();
      if (children.size() == 1) return children[0];
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  // From the opener's prompt to the farewell: the prompt, the chooser's
  // first layout, Escape in the main menu, Y.
  static void LeaveFromTheOpener(PtySession& session) {
    session.Type("\r");
    EXPECT_TRUE(session.WaitFor(kChooser, 15)) << session.Screen();
    session.Type("\r");
    session.Pump(500);
    session.Type("\x1b");
    EXPECT_TRUE(session.WaitFor("Exit Skarnweave", 10)) << session.Screen();
    session.Type("Y");
  }

  void ExpectGivenBack(PtySession& session) {
    termios after{};
    ASSERT_TRUE(session.Modes(after));
    EXPECT_TRUE(SameModes(session.modesBefore(), after))
        << "before: " << ShowModes(session.modesBefore()) << "\nafter:  " << ShowModes(after);
    EXPECT_TRUE(session.CursorVisible()) << "the cursor stays hidden";
    ExpectNothingLeft();
  }

  void ExpectNothingLeft() {
    EXPECT_TRUE(fs::is_empty(tmp_.path())) << "the working directory was left behind";
  }

  TempDir reader_, tmp_, drive_;
};

TEST_F(TerminalRestore, NormalEndLeavesTheFarewellAboveTheShell) {
  auto session = StartAtTheOpener();
  const pid_t viewer = Viewer(*session);
  LeaveFromTheOpener(*session);
  ASSERT_TRUE(session->WaitForEnd(15)) << session->Screen();
  EXPECT_TRUE(session->Exited(0)) << session->HowItEnded();
  EXPECT_NE(session->Screen().find(kFarewellLine), std::string::npos) << session->Screen();
  ExpectGivenBack(*session);
  EXPECT_TRUE(ProcessGone(viewer));
}

// A terminal that answers none of the console's questions (this test's
// pseudo-terminal answers nothing): the program starts all the same, soon,
// and keys typed while the console waited for answers arrive in order.
TEST_F(TerminalRestore, ATerminalThatAnswersNothingIsWaitedForBriefly) {
  const auto start = std::chrono::steady_clock::now();
  auto session = Start(kProbe, {"keys"});
  session->Type("ab");
  ASSERT_TRUE(session->WaitFor("key 98", 5)) << session->Screen();
  // Loose: the wait is bounded at a tenth of a second, measured in bench/.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
  const std::string screen = session->Screen();
  EXPECT_LT(screen.find("key 97"), screen.find("key 98")) << screen;
  EXPECT_EQ(screen.find("key 27"), std::string::npos) << screen;
  session->Type("\r");
  ASSERT_TRUE(session->WaitForEnd(5)) << session->Screen();
  ExpectGivenBack(*session);
}

// A locale that is not UTF-8: no byte outside ASCII reaches the terminal;
// lines and blocks come in the alternate character set where the terminal
// has one (and the terminal is left in its own), ASCII stand-ins where not;
// on leaving, one line says that a UTF-8 locale shows the art as drawn.
TEST_F(TerminalRestore, ANonUtf8LocaleGetsTheAlternateSetOrStandIns) {
  for (const bool alternate : {true, false}) {
    SCOPED_TRACE(alternate ? "xterm-256color" : "ansi-mini");
    PtyOptions options;
    options.args = {"glyphs"};
    options.cwd = reader_.path();
    options.env = {{"TERM", alternate ? "xterm-256color" : "ansi-mini"},
                   {"LC_ALL", "C"},
                   {"LANG", "C"},
                   {"TMPDIR", tmp_.path()},
                   {"SKW_CONSOLE", "terminal"}};
    PtySession session(kProbe, options);
    ASSERT_TRUE(session.WaitFor("Press Enter", 5)) << session.Screen();
    session.Type("\r");
    ASSERT_TRUE(session.WaitForEnd(5)) << session.Screen();
    const std::string& out = session.Output();
    EXPECT_EQ(
        std::find_if(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }),
        out.end());
    const std::size_t in = out.rfind("\x1b(0");
    EXPECT_EQ(in != std::string::npos, alternate);
    if (alternate) {
      EXPECT_NE(out.find("\x1b(B", in), std::string::npos) << "left in the alternate set";
    }
    // The glyph rows: a single horizontal line (C4h) and vertical one (B3h).
    std::istringstream rows(session.Screen());
    std::string row3, row4;
    for (int i = 0; i < 4; ++i) std::getline(rows, i == 2 ? row3 : row4);
    if (!alternate) {
      EXPECT_EQ(std::string() + row4[4] + row3[51], "-|") << session.Screen();
    }
    EXPECT_NE(out.find("a UTF-8 locale shows the art as drawn"), std::string::npos);
    ExpectGivenBack(session);
  }
}

TEST_F(TerminalRestore, FatalErrorShowsTheDosMessageAndEndsWithStatusOne) {
  // A magazine without its first screen archive: the opener cannot be shown
  // and its working copy cannot be deleted.
  TempDir magazine;
  for (const auto& entry : fs::directory_iterator(kMagazine)) {
    if (entry.path().filename() != "ANSI.1")
      fs::copy(entry.path(), magazine.path() / entry.path().filename());
  }
  auto session = Start(magazine.path() + "/SKW3");
  ASSERT_TRUE(session->WaitFor("Volume", 15)) << session->Screen();
  session->Type("\r");
  ASSERT_TRUE(session->WaitForEnd(20)) << session->Screen();
  EXPECT_TRUE(session->Exited(1)) << session->HowItEnded();
  EXPECT_NE(session->Screen().find("File not found"), std::string::npos) << session->Screen();
  ExpectGivenBack(*session);
}

// Every signal that ends a program, sent while the viewer shows the opener:
// the viewer goes too.
TEST_F(TerminalRestore, EachEndingSignalRestoresAndEndsAsThatSignal) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    SCOPED_TRACE(strsignal(sig));
    auto session = StartAtTheOpener();
    const pid_t viewer = Viewer(*session);
    ASSERT_GT(viewer, 0);
    kill(session->pid(), sig);
    ASSERT_TRUE(session->WaitForEnd(5));
    EXPECT_TRUE(session->Signalled(sig)) << session->HowItEnded();
    ExpectGivenBack(*session);
    for (int i = 0; i < 50 && !ProcessGone(viewer); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ProcessGone(viewer)) << "the viewer runs on";
  }
}

TEST_F(TerminalRestore, CtrlCEndsAsAnInterrupt) {
  auto session = StartAtTheOpener();
  session->Type("\x03");
  ASSERT_TRUE(session->WaitForEnd(5));
  EXPECT_TRUE(session->Signalled(SIGINT)) << session->HowItEnded();
  ExpectGivenBack(*session);
}

// A real overflow: the handler runs on its own stack.
TEST_F(TerminalRestore, StackOverflowRestoresFromTheHandlersOwnStack) {
  auto session = Start(kProbe, {"overflow"});
  ASSERT_TRUE(session->WaitFor("about to overflow", 10)) << session->Screen();
  session->Type("x");
  ASSERT_TRUE(session->WaitForEnd(20));
  EXPECT_TRUE(session->Signalled(SIGSEGV)) << session->HowItEnded();
  ExpectGivenBack(*session);
}

// The console's own threads may fault too: no thread but the program's may
// block the fault signals, or a fault there would end the program unrestored.
TEST_F(TerminalRestore, NoThreadBlocksTheFaultSignals) {
  auto session = StartAtTheOpener();
  for (const pid_t pid : {session->pid(), Viewer(*session)}) {
    int threads = 0;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
      std::ifstream status(task.path() / "status");
      std::string line;
      while (std::getline(status, line)) {
        if (line.rfind("SigBlk:", 0) != 0) continue;
        const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
        for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
          EXPECT_EQ(blocked >> (sig - 1) & 1, 0u)
              << "thread " << task.path().filename() << " of " << pid << " blocks " << strsignal(sig);
        }
        ++threads;
      }
    }
    EXPECT_GE(threads, 1);
  }
  kill(session->pid(), SIGTERM);
  ASSERT_TRUE(session->WaitForEnd(5));
}

TEST_F(TerminalRestore, HangUpEndsWithinASecond) {
  auto session = StartAtTheOpener();
  const pid_t viewer = Viewer(*session);
  session->HangUp();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(session->WaitForEnd(5));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 1.0);
  EXPECT_TRUE(session->Signalled(SIGHUP)) << session->HowItEnded();
  ExpectNothingLeft();
  for (int i = 0; i < 50 && !ProcessGone(viewer); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(ProcessGone(viewer));
}

// The viewer dies while it shows the opener: the magazine goes on with its
// own screen (the chooser after the wipe) and ends normally.
TEST_F(TerminalRestore, TheMagazineGoesOnWhenItsViewerIsKilled) {
  for (const int sig : {SIGKILL, SIGSEGV}) {
    SCOPED_TRACE(strsignal(sig));
    auto session = StartAtTheOpener();
    const pid_t viewer = Viewer(*session);
    ASSERT_GT(viewer, 0);
    kill(viewer, sig);
    ASSERT_TRUE(session->WaitFor(kChooser, 10)) << session->Screen();
    EXPECT_EQ(session->Screen().find(kViewerPrompt), std::string::npos) << session->Screen();
    session->Type("\r");
    session->Pump(500);
    session->Type("\x1b");
    ASSERT_TRUE(session->WaitFor("Exit Skarnweave", 10)) << session->Screen();
    session->Type("Y");
    ASSERT_TRUE(session->WaitForEnd(15)) << session->Screen();
    EXPECT_TRUE(session->Exited(0)) << session->HowItEnded();
    ExpectGivenBack(*session);
  }
}

// A child that leaves the terminal in other modes and writes on it: the
// parent's modes come back, and its screen is drawn anew over the junk.
TEST_F(TerminalRestore, TheParentsModesAndScreenComeBackAfterAChild) {
  // PROBE finds itself as the child in its own directory.
  auto session = Start(kProbe, {"meddler"}, fs::path(kProbe).parent_path().string());
  ASSERT_TRUE(session->WaitFor("before the meddling child", 10)) << session->Screen();
  termios raw{};
  ASSERT_TRUE(session->Modes(raw));
  ASSERT_TRUE(session->WaitFor("after the meddling child", 10)) << session->Screen();
  session->Pump(300);
  termios now{};
  ASSERT_TRUE(session->Modes(now));
  EXPECT_TRUE(SameModes(raw, now)) << "before: " << ShowModes(raw) << "\nafter:  " << ShowModes(now);
  EXPECT_EQ(session->Screen().find("JUNK FROM THE CHILD"), std::string::npos) << session->Screen();
  EXPECT_NE(session->Screen().find("before the meddling child"), std::string::npos) << session->Screen();
  EXPECT_EQ(session->Screen().find("Bad command"), std::string::npos) << "no child ran";
  EXPECT_FALSE(session->CursorVisible());
  session->Type("x");
  ASSERT_TRUE(session->WaitForEnd(10));
  EXPECT_TRUE(session->Exited(0)) << session->HowItEnded();
  ExpectGivenBack(*session);
}

// Started as its own session there is no shell to continue a stopped job:
// Ctrl-Z gives the terminal back and takes it again, and the magazine goes on.
TEST_F(TerminalRestore, CtrlZWithoutAShellStopsNothing) {
  auto session = StartAtTheOpener();
  session->Type("\x1a");
  session->Pump(600);
  LeaveFromTheOpener(*session);
  ASSERT_TRUE(session->WaitForEnd(15)) << session->Screen();
  EXPECT_TRUE(session->Exited(0)) << session->HowItEnded();
  ExpectGivenBack(*session);
}

}  // namespace
}  // namespace skw::test
