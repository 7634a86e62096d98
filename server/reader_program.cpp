#include "server/reader_program.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace skw::serve {
namespace {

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

}  // namespace

bool SessionDirectory::Make(const std::string& sessionId) {
  const char* base = std::getenv("TMPDIR");
  // Absolute: the program runs in a directory of its own and is given this.
  std::error_code ec;
  const std::filesystem::path where = std::filesystem::absolute(base && *base ? base : "/tmp", ec);
  if (ec) {
    errno = ec.value();
    return false;
  }
  std::string pattern = where.string() + "/skwserve-" + sessionId + "-XXXXXX";
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  if (!mkdtemp(path.data())) return false;
  root_ = path.data();
  if (mkdir(Home().c_str(), 0700) != 0 || mkdir(Tmp().c_str(), 0700) != 0) {
    const int error = errno;
    Remove();
    errno = error;
    return false;
  }
  return true;
}

void SessionDirectory::Remove() {
  if (root_.empty()) return;
  std::error_code ec;  // remove_all follows no symbolic link out of the directory
  std::filesystem::remove_all(root_, ec);
  root_.clear();
}

ReaderProgram::~ReaderProgram() {
  if (pid_ > 0) {
    Kill();
    waitpid(pid_, nullptr, 0);
  }
  CloseMaster();
  if (pidfd_ >= 0) close(pidfd_);
}

bool ReaderProgram::Start(const std::string& magazine, const SessionDirectory& dir) {
  // Everything the child needs is made before the fork: after it, only
  // close, chdir, execve and _exit.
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
