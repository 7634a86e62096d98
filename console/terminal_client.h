// The program's side of the terminal console, over the shared adapter alone:
// used by the program that owns the terminal and by a child program drawing
// on the owner's console. It asks for screens to be shown and waits for keys;
// the console that owns the terminal (terminal_console.h) does the showing.
#pragma once

#include "platform/console.h"

namespace skw {

class TerminalClient : public Console {
 public:
  bool AwaitKey() override;
  void Wait(double ms, bool endOnKey) override;
  void Present() override;
  void Pace(double ms) override;
  void Tone(double hertz, double ticks) override;
  std::int64_t Now() override;
  void Finish(int) override {}

 protected:
  // Asks the console to show what changed, without waiting for it.
  static void RequestPresent();

 private:
  double pauseEnd_ = 0;  // when the last pause of Wait without a key ended
};

}  // namespace skw
