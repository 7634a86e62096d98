#include "console/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/console_thread.h"
#include "console/frame_pacer.h"
#include "console/real_clock.h"
#include "console/terminal_questions.h"
#include "platform/adapter.h"
#include "platform/futex.h"
#include "platform/key_buffer.h"
#include "platform/key_codes.h"

namespace skw {
namespace {

// What a signal handler writes to give the terminal back: prepared ahead, in
// two buffers, so that a new one is written while the handler may still take
// the one published before (the index flips only once it is whole).
struct LeaveBytes {
  char bytes[512];
  std::size_t length = 0;
};
LeaveBytes gLeave[2];
std::atomic<int> gLeaveShown{0};
struct termios gSavedModes;
volatile sig_atomic_t gModesSaved = 0;
int gWakeFd = -1;
volatile sig_atomic_t gResized = 0;

// Who may write to the terminal. A writer raises gWriting before it looks at
// gGivenBack; the one giving the terminal back raises gGivenBack before it
// looks at gWriting. So either the writer sees the terminal gone and writes
// nothing, or the restore waits for its write to finish: the restoring bytes
// always come last.
std::atomic<int> gWriting{0};
std::atomic<int> gGivenBack{0};
static_assert(std::atomic<int>::is_always_lock_free);

volatile sig_atomic_t gResumed = 0;
volatile sig_atomic_t gStopAsked = 0;

void Wake() {
  if (gWakeFd >= 0) {
    const char byte = 'w';
    [[maybe_unused]] ssize_t n = write(gWakeFd, &byte, 1);
  }
}

// A new size, or back from a stop: the whole screen is drawn again.
void OnResize(int) {
  gResized = 1;
  Wake();
}

// The input thread decides what a continue means: the terminal is taken back
// only in the foreground.
void OnContinue(int) {
  gResumed = 1;
  Wake();
}

// A stop from outside (kill -TSTP): the input thread gives the terminal back
// first, then stops the job.
void OnStop(int) {
  gStopAsked = 1;
  Wake();
}

void InstallHandler(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

void SleepBriefly() {
  timespec ts{0, 1000000};
  nanosleep(&ts, nullptr);
}

// Async-signal-safe: the leaving bytes after any write under way, then the
// modes the terminal had. Only once until the terminal is taken back.
void GiveBackTerminal() {
  if (gGivenBack.exchange(1) != 0) return;
  // Bounded: a writer that crashed mid-write, or a terminal that no longer
  // drains, must not keep the restore from happening.
  for (int i = 0; i < 200 && gWriting.load() != 0; ++i) SleepBriefly();
  const LeaveBytes& leave = gLeave[gLeaveShown.load()];
  for (std::size_t done = 0; done < leave.length;) {
    const ssize_t n = write(STDOUT_FILENO, leave.bytes + done, leave.length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (gModesSaved) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedModes);
}

bool InForeground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::Make() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr,
                 "Skarnweave needs a terminal: standard input and output must both be one "
                 "(for tests, set SKW_CONSOLE=headless).\n");
    return nullptr;
  }
  std::unique_ptr<TerminalConsole> console(new TerminalConsole);
  std::string reason;
  if (!console->SetUp(reason)) {
    std::fprintf(stderr, "Skarnweave cannot use this terminal: %s\n", reason.c_str());
    return nullptr;
  }
  return console;
}

TerminalConsole::~TerminalConsole() { TearDown(false); }

void TerminalConsole::HoldStart() {
  if (started_) return;
  while (startFits_.load() == 0) FutexWait(startFits_, 0, kForever);
  started_ = true;
}

bool TerminalConsole::AwaitKey() {
  HoldStart();
  return PresentClient::AwaitKey();
}

void TerminalConsole::Wait(double ms, bool endOnKey) {
  HoldStart();
  PresentClient::Wait(ms, endOnKey);
}

void TerminalConsole::Present() {
  HoldStart();
  PresentClient::Present();
}

void TerminalConsole::Pace(double ms) {
  HoldStart();
  PresentClient::Pace(ms);
}

void TerminalConsole::Tone(double hertz, double ticks) {
  HoldStart();
  PresentClient::Tone(hertz, ticks);
}

void TerminalConsole::Finish(int) {
  // The last screen stays in the terminal, as a DOS screen stayed.
  TearDown(true);
}

// ---- set-up and tear-down: mirror images, step for step ------------------
//
//   SetUp                                  TearDown, in reverse order
//   1 the terminal's modes saved, raw      1 the saved modes back
//   2 the painter's TakeBytes: keypad      2 its GiveBackBytes: attributes
//     on, cursor hidden, screen cleared      reset, cursor shown, keypad
//                                            off, the cursor under what the
//                                            last screen shows
//   3 the wake pipe                        3 closed
//   4 handlers: resize, continue, stop     4 the default handlers
//   5 the input, render and key threads    5 stopped and joined
//
// Steps 1 and 2 are undone by GiveBackTerminal, which a signal handler may
// call too: its bytes are prepared ahead by PrepareGiveBackBytes.

void TerminalConsole::PrepareGiveBackBytes() {
  leaveRow_ = painter_->LeaveRow(frame_);
  const std::string bytes = painter_->GiveBackBytes(frame_);
  const int next = 1 - gLeaveShown.load();
  LeaveBytes& leave = gLeave[next];
  leave.length = std::min(bytes.size(), sizeof leave.bytes);
  std::memcpy(leave.bytes, bytes.data(), leave.length);
  gLeaveShown.store(next);
}

void TerminalConsole::AskTerminal(TerminalCaps& caps) {
  Send(TerminalQuestions());
  TerminalReport report;
  const double giveUp = MonotonicMs() + kQuestionWaitMs;
  for (double now = MonotonicMs(); !report.attributes && now < giveUp; now = MonotonicMs()) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, static_cast<int>(giveUp - now) + 1) <= 0) continue;
    char bytes[1024];
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n <= 0) break;
    decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)), MonotonicMs());
    for (KeyCode key = decoder_.Next(MonotonicMs()); !key.empty(); key = decoder_.Next(MonotonicMs()))
      early_.push_back(key);
    for (const std::string& answer : decoder_.TakeAnswers()) ReadAnswer(answer, report);
  }
  ApplyReport(report, caps);
}

bool TerminalConsole::SetUp(std::string& reason) {
  TerminalCaps caps;
  if (!LoadTerminalCaps(STDOUT_FILENO, caps, reason)) return false;
  decoder_ = KeyDecoder(caps.keys, caps.encoding == TextEncoding::Latin1);

  // 1
  if (tcgetattr(STDIN_FILENO, &saved_) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  gSavedModes = saved_;
  gModesSaved = 1;
  raw_ = saved_;
  cfmakeraw(&raw_);
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
  // Keys typed before the start are kept, as those typed while it waits.
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_);
  tookTerminal_ = true;
  // The answers come in raw mode, unechoed.
  if (caps.askTerminal) AskTerminal(caps);
  painter_ = std::make_unique<TerminalPainter>(caps);
  painter_->OfferWindow(std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
  narrowLocale_ = caps.encoding != TextEncoding::Utf8;
  // 2
  PrepareGiveBackBytes();
  Send(painter_->TakeBytes());
  // 3
  if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  gWakeFd = wakePipe_[1];
  // 4
  gResized = 1;
  InstallHandler(SIGWINCH, OnResize);
  InstallHandler(SIGCONT, OnContinue);
  InstallHandler(SIGTSTP, OnStop);
  handlersInstalled_ = true;
  // 5
  running_ = true;
  held_ = std::make_unique<HeldKeys>([] { Wake(); });
  for (const KeyCode& key : std::exchange(early_, {})) DeliverKey(key);
  feeder_ = StartConsoleThread([this] { held_->Feed(); });
  input_ = StartConsoleThread([this] { InputLoop(); });
  render_ = StartConsoleThread([this] { RenderLoop(); });
  return true;
}

void TerminalConsole::TearDown(bool showLastScreen) {
  // 5
  if (running_.exchange(false)) {
    const char byte = 'q';
    [[maybe_unused]] ssize_t n = write(wakePipe_[1], &byte, 1);
    AskForPresent(TheAdapter());
    input_.join();
    render_.join();
    held_->Stop();
    feeder_.join();
  }
  if (showLastScreen && tookTerminal_) {
    Adapter& a = TheAdapter();
    const PresentState::Showing showing = PresentState::Start(a, MonotonicMs());
    Render(showing);
    present_.Done(a, showing, frame_.hasBlink, false);
  }
  // 4
  if (handlersInstalled_) {
    signal(SIGWINCH, SIG_DFL);
    signal(SIGCONT, SIG_DFL);
    signal(SIGTSTP, SIG_DFL);
    handlersInstalled_ = false;
  }
  // 3
  if (wakePipe_[0] >= 0) {
    gWakeFd = -1;
    close(wakePipe_[0]);
    close(wakePipe_[1]);
    wakePipe_[0] = wakePipe_[1] = -1;
  }
  // 2, 1
  if (tookTerminal_) {
    GiveBackTerminal();
    gModesSaved = 0;
    tookTerminal_ = false;
    if (narrowLocale_)
      std::fprintf(
          stderr, "Skarnweave drew stand-ins for lines and blocks: a UTF-8 locale shows the art as drawn.\n");
  }
}

void TerminalConsole::ChildEnded() {
  // The child may have touched the terminal's modes, or written to it (a
  // crash report, say): our modes again, and the whole screen drawn anew.
  if (gGivenBack.load() != 0) return;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_);
  gResized = 1;
  Wake();
}

void TerminalConsole::EmergencyRestore() { GiveBackTerminal(); }

void TerminalConsole::Suspend() {
  GiveBackTerminal();
  gResumed = 0;
  // Stops the whole job, the viewer included, as the terminal's own Ctrl-Z
  // does; our handler must not catch our own stop.
  signal(SIGTSTP, SIG_DFL);
  kill(0, SIGTSTP);
  // Stopped by now, and continued when this wait ends; or not stopped at all,
  // where no shell could continue us (an orphaned job): then the terminal is
  // taken back after the wait.
  pollfd wake{wakePipe_[0], POLLIN, 0};
  char drained[64];
  for (const double until = MonotonicMs() + 200; !gResumed && running_ && MonotonicMs() < until;) {
    if (poll(&wake, 1, 10) > 0) {
      while (read(wakePipe_[0], drained, sizeof drained) > 0) {
      }
    }
  }
  InstallHandler(SIGTSTP, OnStop);
  Resume();
  // What woke us meanwhile (a new size, another stop) is looked at again.
  Wake();
}

void TerminalConsole::Resume() {
  gResumed = 0;
  if (!InForeground()) {
    // Continued in the background (bg): the terminal is the shell's. The job
    // stops again, as any program that wants its terminal does, until fg.
    GiveBackTerminal();
    kill(0, SIGTTOU);
    return;
  }
  // Our modes, the keypad, the hidden cursor and the whole screen again.
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_);
  gGivenBack.store(0);
  gResized = 1;
  AskForPresent(TheAdapter());
}

void TerminalConsole::Send(const std::string& bytes) {
  gWriting.store(1);
  // Given back (suspended, or a signal is ending us): nothing may follow the
  // restoring bytes.
  if (gGivenBack.load() != 0) {
    gWriting.store(0);
    return;
  }
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(STDOUT_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the terminal is gone; the input side notices the hang-up
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  gWriting.store(0);
}

void TerminalConsole::InputLoop() {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
  while (running_) {
    const double deadline = decoder_.Deadline();
    const int timeout = deadline < 0 ? -1 : std::max(0, static_cast<int>(deadline - MonotonicMs()) + 1);
    // While the terminal is given back, its input is the shell's; while
    // enough keys are held, the terminal keeps what follows.
    fds[0].fd = gGivenBack.load() == 0 && !held_->Full() ? STDIN_FILENO : -1;
    if (poll(fds, 2, timeout) < 0 && errno != EINTR) break;
    if (fds[1].revents & POLLIN) HandleWake();
    if (fds[0].fd >= 0 && gGivenBack.load() == 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) &&
        !ReadTerminal())
      return;
    DeliverKeys();
  }
}

void TerminalConsole::HandleWake() {
  char drained[256];
  while (read(wakePipe_[0], drained, sizeof drained) > 0) {
  }
  if (gStopAsked) {
    gStopAsked = 0;
    Suspend();
  }
  if (gResumed) Resume();
  if (gResized) AskForPresent(TheAdapter());
}

bool TerminalConsole::ReadTerminal() {
  char bytes[256];
  const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n < 0 && errno == EIO && tcgetpgrp(STDIN_FILENO) > 0 && !InForeground()) {
    // Not a hang-up: another job has the terminal. Give it back and stop,
    // as a program reading from the background does.
    GiveBackTerminal();
    kill(0, SIGTTIN);
    return true;
  }
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
    // The terminal hung up: end as a hang-up ends a program.
    kill(getpid(), SIGHUP);
    return false;
  }
  if (n > 0) decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)), MonotonicMs());
  return true;
}

void TerminalConsole::DeliverKeys() {
  for (KeyCode key = decoder_.Next(MonotonicMs()); !key.empty(); key = decoder_.Next(MonotonicMs()))
    DeliverKey(key);
  // Answers that came too late for the questions are no keys either.
  decoder_.TakeAnswers();
}

void TerminalConsole::DeliverKey(const KeyCode& key) {
  if (key == CharacterKey(ascii::kCtrlC)) {
    // Ctrl-C ends the program cleanly, as an interrupt does.
    kill(getpid(), SIGINT);
  } else if (key == CharacterKey(ascii::kCtrlZ)) {
    // Ctrl-Z suspends the job as in a shell: the terminal is given back
    // first, and taken again when the job continues in the foreground.
    Suspend();
  } else {
    held_->Add(key);
  }
}

void TerminalConsole::RenderLoop() {
  Adapter& a = TheAdapter();
  FramePacer pacer(MonotonicMs());
  while (running_) {
    const std::uint32_t request = a.presentRequest.load();
    if (!gResized && !present_.Due(a, MonotonicMs())) {
      // Asleep until a program asks for a screen (as it does before every
      // wait) or the input thread does (a new size, a child's end); only
      // blinking cells on the screen set a time, the next flip of the blink.
      FutexWait(a.presentRequest, request, present_.UntilTurn(MonotonicMs()));
      continue;
    }
    // No more than 60 frames a second reach the terminal.
    SleepMs(pacer.DelayBefore(MonotonicMs()));
    const PresentState::Showing showing = PresentState::Start(a, MonotonicMs());
    if (Render(showing)) pacer.Sent(MonotonicMs());
    present_.Done(a, showing, frame_.hasBlink, false);
  }
}

bool TerminalConsole::Render(const PresentState::Showing& showing) {
  Adapter& a = TheAdapter();
  CaptureFrame(a, showing.phase.blinkOn, frame_);
  if (gResized) {
    gResized = 0;
    // A terminal that does not tell its size (a serial line) is taken to fit.
    winsize ws{};
    const bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0;
    painter_->Resize(known ? ws.ws_row : 50, known ? ws.ws_col : 80);
  }
  std::string out;
  painter_->Paint(frame_, out);
  if (painter_->Fits(25) && startFits_.load() == 0) {
    startFits_.store(1);
    FutexWakeAll(startFits_);
  }
  // Where we would leave the cursor follows what the screen shows.
  if (painter_->LeaveRow(frame_) != leaveRow_) PrepareGiveBackBytes();
  if (present_.NewTone(a)) out += painter_->Bell();
  if (!out.empty()) Send(out);
  return !out.empty();
}

}  // namespace skw
