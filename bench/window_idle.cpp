// What the window console costs while a screen waits for a key, under Xvfb
// (no graphics card: whatever the console draws with, the processor does):
// SKW3 at its main menu (nothing blinks) and at an application form's field
// (the text cursor blinks), PROBE showing blinking words. Over a stretch of
// waiting: the CPU time and wake-ups of every thread, read from /proc, and
// the presents that reached the X server (its Damage reports on the window),
// counted against the turns of the VGA's blink clock that the screen shows.
//
//   bench_window [--smoke]
//
// --smoke waits short stretches: the CPU figures are not judged, the counts
// (presents and wake-ups for each turn of the clock) are.
// gtest is not used here; Xlib's macros (None, Bool) come last.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "console/real_clock.h"
#include "render/screen_view.h"
#include "tests/support/run.h"
#include "tests/support/xvfb.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
// clang-format on

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool gSmoke = false;
int gFailures = 0;

void Fail(const std::string& what) {
  std::printf("FAILED: %s\n", what.c_str());
  ++gFailures;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

template <typename Done>
bool WaitFor(Done done, double seconds) {
  for (const auto until = Clock::now() + std::chrono::duration<double>(seconds); Clock::now() < until;) {
    if (done()) return true;
    Sleep(0.05);
  }
  return false;
}

struct Usage {
  double cpuMs = 0;
  long wakeUps = 0;  // voluntary context switches: each is a sleep that ended
};

std::vector<pid_t> Children(pid_t pid) {
  std::vector<pid_t> children;
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (pid_t child; in >> child;) children.push_back(child);
  return children;
}

// Summed over the process's threads and its children's (the viewer's).
Usage UsageOf(pid_t pid) {
  Usage usage;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream sched(task.path() / "schedstat");
    double ns = 0;
    sched >> ns;
    usage.cpuMs += ns / 1e6;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("voluntary_ctxt_switches:")) usage.wakeUps += std::stol(line.substr(24));
  }
  for (pid_t child : Children(pid)) {
    const Usage more = UsageOf(child);
    usage.cpuMs += more.cpuMs;
    usage.wakeUps += more.wakeUps;
  }
  return usage;
}

// The presents the X server saw on one window: every drawing into it is a
// Damage report.
class Presents {
 public:
  explicit Presents(const std::string& display) : x_(XOpenDisplay(display.c_str())) {
    int error = 0;
    if (x_ && !XDamageQueryExtension(x_, &event_, &error)) {
      XCloseDisplay(x_);
      x_ = nullptr;
    }
  }
  ~Presents() {
    if (x_) XCloseDisplay(x_);
  }
  bool ok() const { return x_ != nullptr; }

  // The server drops the report when its window goes.
  void Watch(unsigned long window) {
    XDamageCreate(x_, window, XDamageReportRawRectangles);
    Count();
  }
  // The presents reported since the last count. One present may draw
  // several rectangles: the last of them has `more` unset.
  long Count() {
    XSync(x_, False);
    long presents = 0;
    while (XPending(x_)) {
      XEvent event;
      XNextEvent(x_, &event);
      if (event.type == event_ + XDamageNotify && !reinterpret_cast<XDamageNotifyEvent&>(event).more)
        ++presents;
    }
    return presents;
  }

 private:
  Display* x_;
  int event_ = 0;
};

enum class Blinks { kNothing, kCursor, kCells };

struct Scene {
  const char* what;
  Blinks blinks;
};

// One stretch of waiting on `scene`, its figures printed and judged.
void Measure(pid_t pid, Presents& presents, const Scene& scene) {
  const double seconds = gSmoke ? 1.5 : 20;
  // The clock that the screen shows turns every `period`; the stretch is a
  // whole number of turns, started half-way between two, so that each turn
  // inside it is counted once.
  double period = 0;
  if (scene.blinks != Blinks::kNothing) {
    const bool cursor = scene.blinks == Blinks::kCursor;
    period = skw::render::UntilNextPhase(0, cursor);
    skw::SleepMs(skw::render::UntilNextPhase(skw::MonotonicMs(), cursor) + period / 2);
  }
  const double lengthMs = period > 0 ? std::round(seconds * 1000 / period) * period : seconds * 1000;
  const long turns = period > 0 ? std::lround(lengthMs / period) : 0;
  presents.Count();
  const Usage before = UsageOf(pid);
  const double start = skw::MonotonicMs();
  skw::SleepUntil(start + lengthMs);
  const long shown = presents.Count();
  const Usage after = UsageOf(pid);
  const double elapsed = (skw::MonotonicMs() - start) / 1000;
  const double share = (after.cpuMs - before.cpuMs) / (elapsed * 1000) * 100;
  const long wakeUps = after.wakeUps - before.wakeUps;

  const double cpuLimit = scene.blinks == Blinks::kNothing ? 0.1 : 0.5;
  // A turn wakes the console's thread and the X server's answer to its
  // drawing; a little room beyond those.
  constexpr double kWakeUpsPerTurn = 4;
  std::printf("%s, %.1f s of waiting (%ld turns of the clock shown):\n", scene.what, elapsed, turns);
  auto verdict = [](bool judged, bool met) {
    return !judged ? "(smoke run, not judged)" : met ? "met" : "MISSED";
  };
  const bool cpuMet = share < cpuLimit;
  std::printf("  CPU       %9.4f %% of a core     limit %.1f %%        %s\n", share, cpuLimit,
              verdict(!gSmoke, cpuMet));
  if (!gSmoke && !cpuMet) ++gFailures;
  const bool presentsMet = shown <= turns;
  std::printf("  presents  %9ld (%.2f a turn)     limit 1 a turn     %s\n", shown,
              turns ? static_cast<double>(shown) / turns : 0.0, verdict(true, presentsMet));
  if (!presentsMet) ++gFailures;
  if (turns == 0) {
    std::printf("  wake-ups  %9.2f a second        (no goal)\n", wakeUps / elapsed);
  } else {
    const double perTurn = static_cast<double>(wakeUps) / turns;
    const bool wakeUpsMet = perTurn <= kWakeUpsPerTurn;
    std::printf("  wake-ups  %9.2f a second (%.1f a turn)   limit %.0f a turn   %s\n", wakeUps / elapsed,
                perTurn, kWakeUpsPerTurn, verdict(true, wakeUpsMet));
    if (!wakeUpsMet) ++gFailures;
    // At a turn the screen must change at all: else the scene was not
    // reached.
    if (shown == 0) Fail(std::string(scene.what) + ": nothing was shown at the turns");
  }
}

// A program on the window console of `server`, its output nowhere.
pid_t Start(const skw::test::Xvfb& server, const skw::test::TempDir& dir, const char* program,
            const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int devnull = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(devnull, fd);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    setenv("SKW_CONSOLE", "window", 1);
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("TMPDIR", dir.path().c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
  }
  return pid;
}

void End(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// SKW3 through the start-up (a key ends its pauses), the opener (Enter at
// the viewer's prompt) and the layout chooser to the main menu; then six
// entries down to the artist's application, whose first field waits.
void Magazine(const skw::test::Xvfb& server, Presents& presents) {
  skw::test::TempDir dir;
  const pid_t pid = Start(server, dir, SKW3_PATH, {});
  const unsigned long window = server.AwaitWindow();
  if (!window) {
    End(pid);
    return Fail("SKW3 opened no window");
  }
  presents.Watch(window);
  server.Client("xdotool key space");
  if (!WaitFor([&] { return !Children(pid).empty(); }, 60)) {
    End(pid);
    return Fail("the opener never came");
  }
  Sleep(1.5);
  server.Client("xdotool key Return");
  if (!WaitFor([&] { return Children(pid).empty(); }, 10)) {
    End(pid);
    return Fail("the opener did not end on Enter");
  }
  Sleep(1);
  server.Client("xdotool key Return");
  Sleep(1);
  Measure(pid, presents, {"SKW3 at the main menu", Blinks::kNothing});
  server.Client("xdotool key --delay 150 Down Down Down Down Down Down Return");
  Sleep(1);
  server.Client("xdotool key Return");
  Sleep(1);
  Measure(pid, presents, {"SKW3 at a form field (the cursor blinks)", Blinks::kCursor});
  End(pid);
}

void BlinkingCells(const skw::test::Xvfb& server, Presents& presents) {
  skw::test::TempDir dir;
  const pid_t pid = Start(server, dir, PROBE_PATH, {"blink"});
  const unsigned long window = server.AwaitWindow();
  if (!window) {
    End(pid);
    return Fail("PROBE opened no window");
  }
  presents.Watch(window);
  Sleep(1);
  Measure(pid, presents, {"PROBE's blinking words", Blinks::kCells});
  End(pid);
}

}  // namespace

int main(int argc, char** argv) {
  gSmoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
  skw::test::Xvfb server;
  if (!server.ok()) {
    std::printf("FAILED: Xvfb did not start\n");
    return 1;
  }
  Presents presents(server.display());
  if (!presents.ok()) {
    std::printf("FAILED: the X server has no Damage extension\n");
    return 1;
  }
  Magazine(server, presents);
  BlinkingCells(server, presents);
  std::printf(gFailures == 0 ? "All goals met.\n" : "Some goals missed.\n");
  return gFailures == 0 ? 0 : 1;
}
