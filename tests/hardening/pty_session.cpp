/*
 * Starts a program on a fresh pseudo-terminal and follows it from the far end, feeding what it
 * writes to an in-memory terminal emulator. The constructor prepares the terminal and the emulator
 * before it forks, so the program finds size and modes in place from its first instruction. Output
 * moves only while a test pumps: Pump reads the master end into both the raw log and the emulator,
 * and the waiting calls are loops around it. The wait status is collected once, and how the run
 * ended is answered from that stored value. The helpers at the end compare terminal modes and look
 * up processes in /proc.
 */
#include "tests/hardening/pty_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace skw::test {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

VTermScreenCallbacks MakeCallbacks() {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(user) = value->boolean;
    return 1;
  };
  return callbacks;
}

// The emulator keeps a pointer to this table, not a copy, so it has to outlive every session.
const VTermScreenCallbacks kCallbacks = MakeCallbacks();

}  // namespace

PtySession::PtySession(const std::string& program, const PtyOptions& options) {
  // Close-on-exec keeps the master out of the program; holding a copy, it would keep its own
  // terminal from hanging up when the test closes this end.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
  const std::string slaveName = ptsname(master_);
  slave_ = open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("no pty slave");
  // A terminal as a shell leaves it: cooked, echoing, with the usual keys.
  tcgetattr(slave_, &before_);
  before_.c_iflag |= ICRNL | IXON;
  before_.c_oflag |= OPOST | ONLCR;
  before_.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
  tcsetattr(slave_, TCSANOW, &before_);
  // Read back, so that later comparisons start from what the terminal driver really holds.
  tcgetattr(slave_, &before_);
  const winsize size{static_cast<unsigned short>(options.rows), static_cast<unsigned short>(options.columns),
                     0, 0};
  ioctl(master_, TIOCSWINSZ, &size);

  vt_ = vterm_new(options.rows, options.columns);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kCallbacks, &cursorVisible_);
  vterm_screen_reset(screen_, 1);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    // Only a session leader without a controlling terminal can acquire one, so this comes before
    // TIOCSCTTY.
    setsid();
    const int tty = open(slaveName.c_str(), O_RDWR);
    if (tty < 0) _exit(126);
    ioctl(tty, TIOCSCTTY, 0);
    dup2(tty, 0);
    dup2(tty, 1);
    dup2(tty, 2);
    // Follows the three dup2 calls, so only descriptor 1 is replaced; input and errors stay on the
    // terminal.
    if (!options.stdoutFile.empty()) {
      const int out = open(options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
    }
    // No core files from the crash signals the tests send.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // An ignored signal stays ignored across exec, so a test runner's setting would otherwise
    // reach the program.
    signal(SIGPIPE, SIG_DFL);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
}

PtySession::~PtySession() {
  // Once the status has been collected the pid may belong to another process, so only an unreaped
  // child is killed.
  if (!ended_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  vterm_free(vt_);
}

bool PtySession::Modes(termios& modes) const { return tcgetattr(slave_, &modes) == 0; }

void PtySession::Type(const std::string& bytes) {
  if (master_ >= 0) {
    [[maybe_unused]] ssize_t n = write(master_, bytes.data(), bytes.size());
  }
}

void PtySession::Pump(int ms) {
  if (master_ < 0) return;
  const auto start = Clock::now();
  char buffer[65536];
  for (;;) {
    // The budget covers the whole call: in Pump(20), output read after 15 ms leaves a poll of at
    // most 5 ms. Even Pump(0) polls once and takes one buffer of waiting output.
    const int left = ms - static_cast<int>(SecondsSince(start) * 1000);
    pollfd pfd{master_, POLLIN, 0};
    if (poll(&pfd, 1, std::max(left, 0)) <= 0) return;
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return;  // the program's end closed its side
    output_.append(buffer, static_cast<std::size_t>(n));
    feed_.Write(vt_, buffer, static_cast<std::size_t>(n));
    if (left <= 0) return;
  }
}

// Matches within one row only, since Screen() puts a newline after each; text already showing
// counts at once.
bool PtySession::WaitFor(const std::string& text, double seconds) {
  const auto start = Clock::now();
  while (SecondsSince(start) < seconds) {
    Pump(20);
    if (Screen().find(text) != std::string::npos) return true;
  }
  return false;
}

std::string PtySession::Screen() const {
  int rows = 0, columns = 0;
  vterm_get_size(vt_, &rows, &columns);
  std::string text;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, {row, column}, &cell);
      const std::uint32_t c = cell.chars[0];
      // One character per cell keeps positions computable: with 90 columns, row 2, column 5 (from
      // 0) is at 2 * 91 + 5 = 187.
      text += c == 0 ? ' ' : c < 128 ? static_cast<char>(c) : '?';
    }
    text += '\n';
  }
  return text;
}

bool PtySession::WaitForEnd(double seconds) {
  const auto start = Clock::now();
  while (!ended_) {
    const pid_t done = waitpid(pid_, &status_, WNOHANG);
    if (done == pid_) {
      ended_ = true;
      // Collects output still waiting in the terminal when the program ended.
      Pump(50);
      break;
    }
    if (SecondsSince(start) > seconds) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      ended_ = true;
      return false;
    }
    // Draining while waiting matters: a program blocked on a full terminal buffer would never
    // reach its end.
    Pump(10);
  }
  return true;
}

bool PtySession::Exited(int code) const {
  return ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == code;
}
bool PtySession::Signalled(int sig) const {
  return ended_ && WIFSIGNALED(status_) && WTERMSIG(status_) == sig;
}

std::string PtySession::HowItEnded() const {
  if (!ended_) return "still running";
  if (WIFEXITED(status_)) return "exit status " + std::to_string(WEXITSTATUS(status_));
  if (WIFSIGNALED(status_)) return std::string("signal ") + strsignal(WTERMSIG(status_));
  return "status " + std::to_string(status_);
}

void PtySession::HangUp() {
  close(master_);
  // Turns later Type and Pump calls into no-ops and keeps the destructor from closing the
  // descriptor twice.
  master_ = -1;
}

std::vector<pid_t> PtySession::Children() const {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  if (!proc) return children;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    // Names that are not numbers, such as "self", come out of atoi as 0.
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    // pid (name) state ppid ...: the name may hold blanks and parentheses.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    // For "42 (a) b) S 7" the rest is " S 7": state S, parent 7.
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == pid_ && state != 'Z') children.push_back(pid);
  }
  closedir(proc);
  return children;
}

// Compared field by field; line speeds are not looked at.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string ShowModes(const termios& m) {
  char text[256];
  std::snprintf(text, sizeof text, "iflag %x oflag %x cflag %x lflag %x", m.c_iflag, m.c_oflag, m.c_cflag,
                m.c_lflag);
  std::string shown = text;
  for (unsigned char c : m.c_cc) shown += " " + std::to_string(c);
  return shown;
}

bool ProcessGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto close = line.rfind(')');
  // The state letter sits two places after the last parenthesis, past one blank.
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

}  // namespace skw::test
