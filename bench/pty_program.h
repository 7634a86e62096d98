// A program run in a pseudo-terminal of its own for the whole-program
// benchmarks: an xterm-256color terminal in 24-bit colour of a chosen size.
// What the program writes is read back, counted, time-stamped and fed into an
// independent terminal emulator (libvterm), so that a driver can wait for
// text to show, send keys, and see what each key cost.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/vterm_feed.h"

struct VTermScreen;

namespace skw::bench {

// Milliseconds of CLOCK_MONOTONIC.
double NowMs();

struct ProgramRun {
  std::string program;            // path of the executable
  std::vector<std::string> args;  // after argv[0]
  std::string directory;          // its current directory
  int rows = 25, columns = 80;
  // false: TERM=xterm and no COLORTERM, a terminal the console asks what it
  // shows (and which, being this one, answers nothing).
  bool trueColour = true;
};

class PtyProgram {
 public:
  PtyProgram() = default;
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Starts the program; false with a message on stderr when it cannot.
  bool Start(const ProgramRun& run);
  pid_t Pid() const { return pid_; }
  int Fd() const { return master_; }
  double StartedAt() const { return startedAt_; }
  bool Running();

  // Reads whatever the program has written, waiting at most `ms` for the
  // first of it. Returns the bytes read.
  std::size_t Pump(double ms);
  // Takes bytes read elsewhere (a driver polling many programs at once).
  void Take(const char* bytes, std::size_t n, double at);
  // Reads until `done` holds for the screen or `timeoutMs` pass.
  bool WaitFor(const std::function<bool(PtyProgram&)>& done, double timeoutMs);
  bool WaitForText(std::string_view text, double timeoutMs);
  // Reads until nothing has come for `quietMs` (or `timeoutMs` pass); the
  // bytes that came. LastByteAt() tells when the last of them came.
  std::size_t WaitQuiet(double quietMs, double timeoutMs);

  void Send(std::string_view keys);

  // Bytes read so far, and when the last of them came.
  std::size_t BytesRead() const { return bytesRead_; }
  double LastByteAt() const { return lastByteAt_; }
  // When the first byte after `from` bytes had been read came: the first
  // chunk that passed that count.
  const std::vector<std::pair<std::size_t, double>>& Chunks() const { return chunks_; }

  // The screen as the emulator shows it.
  std::string Row(int row) const;  // 0-based, the glyphs as UTF-8
  bool Shows(std::string_view text) const;

  // CPU time in seconds used so far by the program, every thread and every
  // living descendant included: utime + stime of /proc/PID/stat, and the
  // run time the scheduler keeps (/proc/PID/task/*/schedstat), which has no
  // tick granularity; and the wake-ups of every thread (context switches).
  struct Cpu {
    double statSeconds = 0, schedSeconds = 0;
    double wakeUps = 0;
  };
  Cpu CpuUsed() const;
  // Peak resident set (VmHWM) in KiB of the program and of each descendant.
  long PeakRssKb() const;
  std::vector<std::pair<pid_t, long>> DescendantPeakRssKb() const;

  // SIGTERM and the wait; the status (-1 when it had to be killed).
  int Stop();

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  double startedAt_ = 0;
  std::size_t bytesRead_ = 0;
  double lastByteAt_ = 0;
  std::vector<std::pair<std::size_t, double>> chunks_;
  VTerm* vt_ = nullptr;
  VtermFeed feed_;
  VTermScreen* screen_ = nullptr;
  int rows_ = 25, columns_ = 80;
};

// The program and its living descendants.
std::vector<pid_t> ProcessTree(pid_t pid);
PtyProgram::Cpu CpuOfTree(pid_t pid);

}  // namespace skw::bench
