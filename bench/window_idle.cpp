// What the window console costs while the magazine waits: SKW3 on the window
// console under Xvfb, at its main menu (no blink, no cursor), its CPU time
// and wake-ups read from /proc over a stretch of waiting.
//
//   bench_window [--smoke]
//
// --smoke waits a short stretch, so that CI sees the driver keep working.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/run.h"
#include "tests/support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Usage {
  double cpuMs = 0;
  long wakeUps = 0;  // voluntary context switches: each is a sleep that ended
};

// Summed over the process's threads.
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
  return usage;
}

bool HasChild(pid_t pid) {
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::string first;
  return static_cast<bool>(children >> first);
}

template <typename Done>
bool WaitFor(Done done, double seconds) {
  for (const auto until = Clock::now() + std::chrono::duration<double>(seconds); Clock::now() < until;) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace

int main(int argc, char** argv) {
  const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
  const double stretch = smoke ? 1 : 20;
  skw::test::Xvfb server;
  if (!server.ok()) {
    std::printf("FAILED: Xvfb did not start\n");
    return 1;
  }
  skw::test::TempDir dir;
  const pid_t pid = fork();
  if (pid == 0) {
    const int devnull = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(devnull, fd);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    setenv("SKW_CONSOLE", "window", 1);
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("TMPDIR", dir.path().c_str(), 1);
    execl(SKW3_PATH, SKW3_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  int failures = 0;
  auto fail = [&](const char* what) {
    std::printf("FAILED: %s\n", what);
    ++failures;
  };
  // Through the start-up to the opener, which the viewer shows; Enter once
  // it waits at its prompt; then the main menu, where the magazine waits.
  if (!server.AwaitWindow()) fail("no window");
  else if (!WaitFor([&] { return HasChild(pid); }, 60)) fail("the opener never came");
  else {
    Sleep(2);
    server.Client("xdotool key Return");
    if (!WaitFor([&] { return !HasChild(pid); }, 10)) fail("the opener did not end on Enter");
    Sleep(smoke ? 0.5 : 2);
  }
  if (failures == 0) {
    const Usage before = UsageOf(pid);
    const auto start = Clock::now();
    Sleep(stretch);
    const Usage after = UsageOf(pid);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double share = (after.cpuMs - before.cpuMs) / (seconds * 1000) * 100;
    const double wakeUps = (after.wakeUps - before.wakeUps) / seconds;
    std::printf("Window console at the main menu, %.1f s of waiting:\n", seconds);
    std::printf("  CPU      %8.4f %% of a core   limit 0.1 %%   %s\n", share,
                smoke         ? "(smoke run, not judged)"
                : share < 0.1 ? "met"
                              : "MISSED");
    std::printf("  wake-ups %8.2f a second     (no goal)\n", wakeUps);
    if (!smoke && share >= 0.1) ++failures;
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return failures == 0 ? 0 : 1;
}
