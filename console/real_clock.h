// The real time the terminal's consoles keep: a clock that only goes forward
// and a sleep that a signal does not cut short.
#pragma once

namespace skw {

// Milliseconds on the monotonic clock.
double MonotonicMs();
// Sleeps `ms` (nothing when it is not positive).
void SleepMs(double ms);
// Sleeps until MonotonicMs() reaches `ms`.
void SleepUntil(double ms);

}  // namespace skw
