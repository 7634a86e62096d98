// The rates the PC's time is counted in.
#pragma once

namespace skw {

// The BIOS clock ticks 18.2 times a second; tones last so many ticks.
inline constexpr double kMsPerTick = 1000.0 / 18.2;
// A paced frame, 60 a second: the step of a fade, and the most often a
// console shows a new screen. (The VGA's own refresh, 70 a second, is what
// render/'s blink clocks count.)
inline constexpr double kPacedFrameMs = 1000.0 / 60;

}  // namespace skw
