// What a console does for the emulated PC. Exactly one console shows an
// adapter (the one of the program that created it); a child program on the
// same adapter talks to that console through the adapter alone.
#pragma once

#include <cstdint>
#include <memory>

namespace skw {

class Console {
 public:
  virtual ~Console() = default;

  // The program found the keyboard buffer empty twice with nothing between:
  // it waits for a key. Returns when a key may be there (or a signal came),
  // or false when no key will ever come (the scripted keys ran out).
  virtual bool AwaitKey() = 0;
  // Lets `ms` milliseconds pass; with endOnKey it returns as soon as a key is
  // in the buffer.
  virtual void Wait(double ms, bool endOnKey) = 0;
  // Returns once the screen as it is now has been shown to the reader.
  virtual void Present() = 0;
  // Shows the screen, then returns `ms` after the call began (one step of an
  // animation or a fade).
  virtual void Pace(double ms) = 0;
  // Sounds the speaker: frequency in Hz, duration in clock ticks.
  virtual void Tone(double hertz, double ticks) = 0;
  // The time of day in milliseconds since midnight.
  virtual std::int64_t Now() = 0;
  // A child program has ended; the console takes the terminal back.
  virtual void ChildEnded() {}
  // The program ends with `status`; the console's last work (screen file,
  // terminal restored with the last screen left visible).
  virtual void Finish(int status) = 0;
  // From a signal handler: give the terminal back. Async-signal-safe only.
  virtual void EmergencyRestore() {}
};

// How a program makes its console: chosen by the program's main and handed
// to StartPc, which calls the one that fits the run. Each returns nullptr with
// a message on stderr when the console cannot run (no terminal).
struct ConsoleMaker {
  // For the program that created the adapter: the console that shows it.
  std::unique_ptr<Console> (*owner)();
  // For a child program on an inherited adapter: one that reaches the owner's.
  // None for a program that is never a child (a tool): it always makes an
  // adapter of its own, whatever its environment hands over.
  std::unique_ptr<Console> (*child)();
};

}  // namespace skw
