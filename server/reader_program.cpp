#include "server/reader_program.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace skw::serve {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// How the child ends when it cannot become the program, as a shell's do.
constexpr int kCannotEnter = 126, kCannotExec = 127;

int PidFdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// In the child: the program keeps its terminal on 0-2 and nothing else of the
// server's (its listener, other readers' connections), so that what the
// server closes is closed. `openMax` is found before the fork.
void CloseInherited(long openMax) {
  if (syscall(SYS_close_range, 3U, ~0U, 0U) == 0) return;
  for (long fd = 3; fd < openMax; ++fd) close(static_cast<int>(fd));
}

// In the child: what the server's own signal handling set (SIGPIPE
// ignored, handlers, a mask) is not the program's.
void ResetSignals() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &byDefault, nullptr);
}

// In the child; false when a limit cannot be set.
bool SetLimits(const ProgramLimits& limits) {
  const struct {
    int resource;
    unsigned long value;
  } rows[] = {{RLIMIT_AS, limits.memory},
              {RLIMIT_NPROC, limits.processes},
              {RLIMIT_NOFILE, limits.files},
              {RLIMIT_FSIZE, limits.fileSize},
              // A core would hold what the reader answered.
              {RLIMIT_CORE, 0}};
  for (const auto& row : rows) {
    if (row.value == 0 && row.resource != RLIMIT_CORE) continue;
    rlimit now{};
    if (getrlimit(row.resource, &now) != 0) return false;
    const rlim_t value = std::min<rlim_t>(row.value, now.rlim_max);
    const rlimit wanted{value, value};
    if (setrlimit(row.resource, &wanted) != 0) return false;
  }
  return true;
}

}  // namespace

ProgramLimits LimitsFor(int maxSessions, unsigned long processes) {
  ProgramLimits limits;
  // A sanitized build's programs reserve terabytes of address space for
  // their shadow memory: no limit on it there.
  limits.memory = kSanitized ? 0 : 512UL << 20;
  // The magazine and its viewer for each reader, and room to spare.
  limits.processes = processes + 4UL * static_cast<unsigned long>(maxSessions) + 64;
  limits.files = 256;
  limits.fileSize = 16UL << 20;
  return limits;
}

ReaderProgram::~ReaderProgram() {
  if (pid_ > 0) {
    Kill();
    waitpid(pid_, nullptr, 0);
  }
  CloseMaster();
  if (pidfd_ >= 0) close(pidfd_);
}

bool ReaderProgram::Start(const std::string& magazine, const SessionDirectory& dir,
                          const ProgramLimits& limits) {
  // Everything the child needs is made before the fork: after it, only
  // system calls and _exit.
  const std::string program = magazine + "/SKW3";
  const std::string home = dir.Home();
  // clang-format off
  std::vector<std::string> env = {
      "TERM=xterm-256color", "COLORTERM=truecolor", "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
      "HOME=" + home,        "TMPDIR=" + dir.Tmp(),
  };
  // clang-format on
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char name[] = "SKW3";
  char* argv[] = {name, nullptr};
  const long openMax = sysconf(_SC_OPEN_MAX) > 0 ? sysconf(_SC_OPEN_MAX) : 1024;

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t pid = forkpty(&master_, nullptr, nullptr, &size);
  if (pid < 0) return false;
  if (pid == 0) {
    CloseInherited(openMax);
    ResetSignals();
    if (!SetLimits(limits) || prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) _exit(kCannotEnter);
    if (chdir(home.c_str()) != 0) _exit(kCannotEnter);
    execve(program.c_str(), argv, envp.data());
    _exit(kCannotExec);
  }
  pid_ = pid;
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  pidfd_ = PidFdOpen(pid);
  if (pidfd_ < 0) {
    const int error = errno;
    Kill();
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    errno = error;
    return false;
  }
  return true;
}

void ReaderProgram::Resize(int columns, int rows) {
  if (master_ < 0) return;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel tells the program with SIGWINCH
}

void ReaderProgram::HangUp() {
  // The program is its session's leader, and its process group's.
  if (pid_ > 0) kill(-pid_, SIGHUP);
}

void ReaderProgram::Kill() {
  if (pid_ > 0) kill(-pid_, SIGKILL);
}

int ReaderProgram::Reap() {
  int status = 0;
  if (pid_ <= 0) return status;
  // The ended leader still holds its pid as a zombie, so the group's id
  // cannot have been given to anyone else yet.
  kill(-pid_, SIGKILL);
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return status;
}

bool ReaderProgram::CouldNotRun(int status) {
  return WIFEXITED(status) && (WEXITSTATUS(status) == kCannotEnter || WEXITSTATUS(status) == kCannotExec);
}

void ReaderProgram::CloseMaster() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

}  // namespace skw::serve
