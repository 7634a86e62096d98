// The program's side of a console that shows the adapter from threads of
// its own (the terminal's, the window's), over the shared adapter alone: used
// by the program that owns the console and by a child program drawing on
// the owner's console. It asks for showings (present_state.h) and waits for
// keys and time; the console does the showing.
#pragma once

#include "platform/console.h"

namespace skw {

class PresentClient : public Console {
 public:
  bool AwaitKey() override;
  void Wait(double ms, bool endOnKey) override;
  void Present() override;
  void Pace(double ms) override;
  void Tone(double hertz, double ticks) override;
  std::int64_t Now() override;
  void Finish(int) override {}

 private:
  double pauseEnd_ = 0;  // when the last pause of Wait without a key ended
};

}  // namespace skw
