/*
 * Runs a program on a pseudo-terminal and feeds its output to a libvterm screen, so that a
 * benchmark can send keys, wait for what the screen shows and read costs from /proc. Start comes
 * first: it makes the screen and the child. Output moves only while Pump runs, called directly, by
 * the waits or by Stop; Pump hands each piece to Take, which counts, times and draws it. The /proc
 * figures need a positive pid_, which Running and Stop set to -1 once they have reaped the child.
 */
#include "bench/pty_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace skw::bench {
namespace {

// The kernel lists children per thread, under the one that forked them, so every task's list is
// read. A process that has gone gives an empty vector.
std::vector<pid_t> Children(pid_t pid) {
  std::vector<pid_t> children;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return children;
  while (const dirent* task = readdir(dir)) {
    if (task->d_name[0] == '.') continue;
    std::ifstream list(tasks + "/" + task->d_name + "/children");
    for (pid_t child; list >> child;) children.push_back(child);
  }
  closedir(dir);
  return children;
}

// utime + stime of the whole thread group, in seconds.
double StatSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may itself hold blanks or ')', so counting starts
  // after the last ')'; close + 2 lands on field 3.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // Fields 3 to 13 come first; utime and stime are 14 and 15.
  for (int i = 3; i <= 13 && fields >> field; ++i) {
  }
  fields >> utime >> stime;
  // Clock ticks to seconds: at 100 ticks a second, 250 ticks are 2.5.
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The scheduler's run time of every thread, in seconds.
double SchedSeconds(pid_t pid) {
  double seconds = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return 0;
  while (const dirent* task = readdir(dir)) {
    if (task->d_name[0] == '.') continue;
    std::ifstream schedstat(tasks + "/" + task->d_name + "/schedstat");
    unsigned long long ns = 0;
    if (schedstat >> ns) seconds += static_cast<double>(ns) / 1e9;
  }
  closedir(dir);
  return seconds;
}

// The times every thread was switched to, a wake-up each: voluntary and
// involuntary context switches of /proc/PID/task/*/status.
double ContextSwitches(pid_t pid) {
  double switches = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return 0;
  while (const dirent* task = readdir(dir)) {
    if (task->d_name[0] == '.') continue;
    std::ifstream status(tasks + "/" + task->d_name + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        switches += std::atof(line.c_str() + line.find(':') + 1);
    }
  }
  closedir(dir);
  return switches;
}

// The key includes its colon; atol skips the blanks and stops at the unit, so "VmHWM:  5120 kB"
// gives 5120. A missing process or key gives 0.
long StatusKb(pid_t pid, const char* key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  }
  return 0;
}

}  // namespace

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Breadth first, the vector serving as its own queue. It grows during the walk, hence the index;
// pid itself stays first, which DescendantPeakRssKb relies on.
std::vector<pid_t> ProcessTree(pid_t pid) {
  std::vector<pid_t> tree{pid};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    for (const pid_t child : Children(tree[i])) tree.push_back(child);
  }
  return tree;
}

PtyProgram::Cpu CpuOfTree(pid_t pid) {
  PtyProgram::Cpu cpu;
  for (const pid_t p : ProcessTree(pid)) {
    cpu.statSeconds += StatSeconds(p);
    cpu.schedSeconds += SchedSeconds(p);
    cpu.wakeUps += ContextSwitches(p);
  }
  return cpu;
}

// Stop comes first because it still pumps master_ into vt_.
PtyProgram::~PtyProgram() {
  if (pid_ > 0) Stop();
  if (master_ >= 0) close(master_);
  if (vt_) vterm_free(vt_);
}

bool PtyProgram::Start(const ProgramRun& run) {
  rows_ = run.rows;
  columns_ = run.columns;
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);

  // The environment of a reader's xterm: no test settings.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    if (v.rfind("SKW_", 0) == 0 || v.rfind("TERM=", 0) == 0 || v.rfind("COLORTERM=", 0) == 0) continue;
    env.emplace_back(v);
  }
  env.emplace_back(run.trueColour ? "TERM=xterm-256color" : "TERM=xterm");
  if (run.trueColour) env.emplace_back("COLORTERM=truecolor");
  // These pointers lead into the strings of env, and argv's into args, so neither vector may
  // change before execve.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args{run.program};
  args.insert(args.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  // Taken before the fork, so times measured from it include process creation and exec.
  startedAt_ = NowMs();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) {
    std::fprintf(stderr, "forkpty: %s\n", std::strerror(errno));
    return false;
  }
  if (pid_ == 0) {
    // _exit keeps the child from flushing stdio buffers copied from the parent or running its exit
    // handlers. As in a shell, 127 means the program could not be started.
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(126);
    execve(run.program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  return true;
}

// Finding the child ended also reaps it and drops its status: a later Stop returns 0 and the /proc
// figures read zero.
bool PtyProgram::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

void PtyProgram::Take(const char* bytes, std::size_t n, double at) {
  bytesRead_ += n;
  lastByteAt_ = at;
  // Pairs the running total with its time: pieces of 100 and 50 bytes are logged as 100 and 150.
  chunks_.emplace_back(bytesRead_, at);
  feed_.Write(vt_, bytes, n);
}

std::size_t PtyProgram::Pump(double ms) {
  std::size_t got = 0;
  char buffer[65536];
  pollfd fd{master_, POLLIN, 0};
  // Rounded up to whole milliseconds: 0.2 becomes 1 and 20.0 stays 20. Cut down to 0, a short wait
  // would make the callers' loops spin.
  int timeout = ms <= 0 ? 0 : static_cast<int>(ms + 0.999);
  while (poll(&fd, 1, timeout) > 0) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    Take(buffer, static_cast<std::size_t>(n), NowMs());
    got += static_cast<std::size_t>(n);
    // Only the first poll waits; after that, just what is already there is taken.
    timeout = 0;
  }
  return got;
}

// The condition is tested before the clock, so one already met succeeds even with no time left.
// Waits are cut to 20 ms so that conditions not tied to output are noticed too.
bool PtyProgram::WaitFor(const std::function<bool(PtyProgram&)>& done, double timeoutMs) {
  const double until = NowMs() + timeoutMs;
  while (!done(*this)) {
    const double left = until - NowMs();
    if (left <= 0) return false;
    Pump(std::min(left, 20.0));
  }
  return true;
}

bool PtyProgram::WaitForText(std::string_view text, double timeoutMs) {
  return WaitFor([text](PtyProgram& p) { return p.Shows(text); }, timeoutMs);
}

std::size_t PtyProgram::WaitQuiet(double quietMs, double timeoutMs) {
  const std::size_t before = bytesRead_;
  const double until = NowMs() + timeoutMs;
  double quietSince = NowMs();
  while (NowMs() < until) {
    if (Pump(std::min(quietMs, until - NowMs())) > 0) {
      // Any output restarts the quiet spell: with quietMs 50 and the last bytes at 30 ms, the wait
      // ends at about 80.
      quietSince = NowMs();
    } else if (NowMs() - quietSince >= quietMs) {
      break;
    }
  }
  return bytesRead_ - before;
}

void PtyProgram::Send(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = write(master_, keys.data(), keys.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    // A write may take only part of the keys; the loop goes on with the rest.
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string PtyProgram::Row(int row) const {
  char text[1024];
  VTermRect rect{row, row + 1, 0, columns_};
  const std::size_t n = vterm_screen_get_text(screen_, text, sizeof text, rect);
  return std::string(text, n);
}

// Rows are searched one at a time, so text that wraps onto the next row is not found.
bool PtyProgram::Shows(std::string_view text) const {
  for (int row = 0; row < rows_; ++row) {
    if (Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

PtyProgram::Cpu PtyProgram::CpuUsed() const { return pid_ > 0 ? CpuOfTree(pid_) : Cpu{}; }

long PtyProgram::PeakRssKb() const { return pid_ > 0 ? StatusKb(pid_, "VmHWM:") : 0; }

std::vector<std::pair<pid_t, long>> PtyProgram::DescendantPeakRssKb() const {
  std::vector<std::pair<pid_t, long>> peaks;
  if (pid_ <= 0) return peaks;
  const std::vector<pid_t> tree = ProcessTree(pid_);
  for (std::size_t i = 1; i < tree.size(); ++i) peaks.emplace_back(tree[i], StatusKb(tree[i], "VmHWM:"));
  return peaks;
}

int PtyProgram::Stop() {
  if (pid_ <= 0) return 0;
  kill(pid_, SIGTERM);
  int status = 0;
  // Up to 200 rounds of 10 ms, about two seconds, before SIGKILL. Pumping meanwhile keeps a child
  // blocked on a full terminal from hanging there. An exit gives its code, a signal 128 plus its
  // number (SIGTERM: 143), and a forced kill -1.
  for (int i = 0; i < 200; ++i) {
    Pump(0);
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    usleep(10000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return -1;
}

}  // namespace skw::bench
