// The signals that end a program, by where they come from.
#pragma once

#include <signal.h>

#include <algorithm>
#include <array>

namespace skw {

// From outside (Ctrl-C, kill, a hang-up): these can be held back a moment
// where an end would leave something behind.
inline constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Raised by the program's own code; they must be handled where they happen.
inline constexpr std::array kFaultSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Every signal whose end gives the terminal back and removes the run's files.
inline constexpr auto kFatalSignals = [] {
  std::array<int, kEndingSignals.size() + kFaultSignals.size()> all{};
  std::copy(kEndingSignals.begin(), kEndingSignals.end(), all.begin());
  std::copy(kFaultSignals.begin(), kFaultSignals.end(), all.begin() + kEndingSignals.size());
  return all;
}();

// Holds the ending signals back in this thread until the mask is set back to
// `previous` (which may be nullptr: held for good).
void HoldEndingSignals(sigset_t* previous);
// Leaves every signal to the process's other threads but the faults, which
// must be handled in the thread whose code raises them (a fault held back
// ends the process with nothing undone).
void TakeOnlyFaultSignals();

}  // namespace skw
