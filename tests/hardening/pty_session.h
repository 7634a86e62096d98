// One of our programs on a pseudo-terminal of its own, as a reader's
// terminal runs it: the program leads a new session with the terminal as its
// controlling terminal; what it writes is replayed into an independent
// terminal emulator (libvterm), so a test reads the screen as a person sees
// it, and the terminal's modes are read from the test's own end of it.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/vterm_feed.h"

struct VTermScreen;

namespace skw::test {

struct PtyOptions {
  std::vector<std::string> args;
  std::map<std::string, std::string> env;  // added to the test's own
  std::string cwd;
  int rows = 30, columns = 90;
  // Standard output to this file instead of the terminal ("" keeps it).
  std::string stdoutFile;
};

class PtySession {
 public:
  PtySession(const std::string& program, const PtyOptions& options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t pid() const { return pid_; }
  // The modes the terminal had before the program started.
  const termios& modesBefore() const { return before_; }
  // The modes it has now; false when they cannot be read (hung up).
  bool Modes(termios& modes) const;

  void Type(const std::string& bytes);
  // Reads what the program wrote for up to `ms`.
  void Pump(int ms);
  // Pumps until `text` shows on the screen; false after `seconds`.
  bool WaitFor(const std::string& text, double seconds = 10);
  // The screen's rows, characters outside ASCII as '?'.
  std::string Screen() const;
  bool CursorVisible() const { return cursorVisible_; }
  const std::string& Output() const { return output_; }

  // Pumps until the program ends; false after `seconds` (it is then killed).
  bool WaitForEnd(double seconds = 10);
  bool Exited(int code) const;
  bool Signalled(int sig) const;
  std::string HowItEnded() const;
  // Closes the terminal's far end: a hang-up.
  void HangUp();

  // The programs this one has started and that still run.
  std::vector<pid_t> Children() const;

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // the test's own end of the terminal, for its modes
  termios before_{};
  VTerm* vt_ = nullptr;
  VtermFeed feed_;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  std::string output_;
  int status_ = -1;
  bool ended_ = false;
};

// True when two sets of modes are the same for every flag and control
// character (what `stty -g` prints).
bool SameModes(const termios& a, const termios& b);
std::string ShowModes(const termios& modes);

// Whether a process is gone (or a zombie nobody has reaped yet).
bool ProcessGone(pid_t pid);

}  // namespace skw::test
