// The console's side of the present handshake, as plain code over the
// adapter's words: whether a showing of the screen is due, what a showing
// covers, and marking it done. A program asks for a showing by bumping
// presentRequest (AskForPresent) and, in Present, waits for presentDone to
// reach its request; shownChange tells it whether a change is still unshown.
//
// Nothing here keeps a thread or waits: a console with threads of its own
// sleeps on presentRequest between looks (FutexWait, up to UntilTurn), one
// driven by an event loop looks on each turn of the loop. The time is handed
// in, in milliseconds of a clock that only goes forward.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/adapter.h"
#include "render/screen_view.h"

namespace skw {

// Asks the console that shows the adapter for a showing and wakes it where
// it sleeps; returns the request, which Present waits to see answered.
std::uint32_t AskForPresent(Adapter& a);

// The screen has changed since the console last showed it.
bool ChangeUnshown(const Adapter& a);

// Asks for a showing only when a change is still unshown, as a program does
// before it waits: a screen it left alone is not shown again.
void AskIfChanged(Adapter& a);

// Asks the console to sound a tone of `hertz` for `ms` (NewTone hears it).
void AskForTone(Adapter& a, double hertz, double ms);

class PresentState {
 public:
  // What one showing covers, taken as it starts: the requests and the
  // changes made until then, and the phase of the blink clocks it draws in.
  struct Showing {
    std::uint32_t request = 0, change = 0;
    render::Phase phase;
  };
  static Showing Start(const Adapter& a, double nowMs);

  // A request not yet answered, or a change not yet shown.
  bool Asked(const Adapter& a) const;
  // The blink clocks have turned on something the last showing shows.
  bool PhaseTurned(double nowMs) const;
  bool Due(const Adapter& a, double nowMs) const { return Asked(a) || PhaseTurned(nowMs); }
  // Milliseconds to the next turn of a clock the last showing shows;
  // kForever when nothing on it turns.
  double UntilTurn(double nowMs) const;

  // The showing went out: `blinks` when some of its cells blink,
  // `cursorBlinks` when its cursor blinks with the VGA's clock. Tells the
  // adapter what was shown, answers the requests it covers and wakes the
  // program waiting for them.
  void Done(Adapter& a, const Showing& showing, bool blinks, bool cursorBlinks);

  // A tone a program asked for since the last look (the newest, where there
  // were several); none when there was none.
  struct Tone {
    double hertz = 0, ms = 0;
  };
  std::optional<Tone> NewTone(const Adapter& a);

 private:
  std::uint32_t answered_ = 0;
  std::uint32_t tonesHeard_ = 0;
  bool blinks_ = false, cursorBlinks_ = false;
  render::Phase shownPhase_;
};

}  // namespace skw
