/*
 * Forks an X server, learns its display number through a pipe, and runs shell commands against
 * that display. Construction blocks until the server reports its number or the pipe closes. An
 * empty display_ marks failure, and the destructor stops and reaps a server that started.
 */
#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace skw::test {

Xvfb::Xvfb() {
  // Servers started at the same moment may pick the same display; the one
  // that loses ends at once, and is started again.
  for (int attempt = 0; attempt < 5 && display_.empty(); ++attempt) Start();
}

void Xvfb::Start() {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // While the parent held this write end open, the read below would never see end of file from a
  // server that died.
  close(fds[1]);
  // Xvfb writes its display number once it is ready.
  char number[16] = {};
  const ssize_t n = pid_ > 0 ? read(fds[0], number, sizeof number - 1) : -1;
  close(fds[0]);
  if (n > 0) {
    display_ = ":" + std::string(number, static_cast<std::size_t>(n - (number[n - 1] == '\n')));
  } else if (pid_ > 0) {
    // Reaps the failed child; clearing pid_ then keeps the destructor from signalling a process
    // that is gone.
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

std::string Xvfb::Client(const std::string& command) const {
  std::string out;
  if (FILE* p = popen(("DISPLAY=" + display_ + " " + command + " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

unsigned long Xvfb::AwaitWindow() const {
  for (int i = 0; i < 200; ++i) {
    const std::string id = Client("xdotool search --onlyvisible --name '^Skarnweave'");
    if (!id.empty()) {
      // Parsing stops at the newline, so when several windows match, the first id is used.
      const unsigned long w = std::stoul(id);
      Client("xdotool windowfocus --sync " + std::to_string(w));
      return w;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

}  // namespace skw::test
