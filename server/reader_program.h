// One reader's SKW3: started on a pseudo-terminal of its own, in a private
// directory of its own, as a terminal would start it (no shell), and ended
// as a terminal's hang-up ends it.
#pragma once

#include <sys/types.h>

#include <string>

namespace skw::serve {

// The directory a session owns (see SessionDirectories): `home` is the
// program's current directory (where applications are written), `tmp` its
// TMPDIR.
struct SessionDirectory {
  std::string root;
  std::string Home() const { return root + "/home"; }
  std::string Tmp() const { return root + "/tmp"; }
};

// What each reader's program may take, so that none can starve the machine
// or the other readers. 0: no limit of that kind.
struct ProgramLimits {
  unsigned long memory = 0;     // bytes of address space
  unsigned long processes = 0;  // of its account, as the kernel counts them
  unsigned long files = 0;      // open at once
  unsigned long fileSize = 0;   // bytes of one file written
};

// The limits for a server of `maxSessions` readers whose account already
// runs `processes` processes.
ProgramLimits LimitsFor(int maxSessions, unsigned long processes);

class ReaderProgram {
 public:
  ReaderProgram() = default;
  ~ReaderProgram();
  ReaderProgram(const ReaderProgram&) = delete;
  ReaderProgram& operator=(const ReaderProgram&) = delete;

  // Starts magazine/SKW3 on a new 80 x 25 pseudo-terminal in `dir`, under
  // `limits`, with no signal blocked or ignored and no new privileges to be
  // gained; false with errno set when it cannot.
  bool Start(const std::string& magazine, const SessionDirectory& dir, const ProgramLimits& limits);

  int Master() const { return master_; }
  // Readable once the program has ended (a pidfd).
  int ExitFd() const { return pidfd_; }

  // The pseudo-terminal's size, as a terminal window tells its programs.
  void Resize(int columns, int rows);
  // The terminal went away: SIGHUP to the program and its children.
  void HangUp();
  // What a hang-up could not end.
  void Kill();
  // After ExitFd became readable: whatever else of its process group is
  // left is killed, the program reaped. Returns the wait status.
  int Reap();
  bool Running() const { return pid_ > 0; }
  // Whether a wait status from Reap() is the child's own word that the
  // program could not be run (no directory to run in, no program to run).
  static bool CouldNotRun(int status);

  // The master side is given up (the reading of it ends with it).
  void CloseMaster();

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int pidfd_ = -1;
};

}  // namespace skw::serve
