// The rates the PC's time is counted in.
#pragma once

namespace skw {

// The BIOS clock ticks 18.2 times a second; tones last so many ticks.
inline constexpr double kMsPerTick = 1000.0 / 18.2;
// One frame of the display, refreshed 60 times a second: the step of a fade,
// and the most often a console shows a new screen.
inline constexpr double kFrameMs = 1000.0 / 60;

}  // namespace skw
