// The window manager (WINDMAN): framed text windows drawn straight into video
// memory, optionally growing out of their centre, and the bevelled box the
// menus open their sections in.
#pragma once

#include <functional>
#include <string_view>

#include "screen/text_screen.h"

namespace skw {

// Called each time DrawWindow has drawn a box, before the step's wait: once
// for a plain drawing, once per step of a growing one.
using WindowStepWatcher = std::function<void()>;

// Draws the window whose interior is rows top..bottom, columns left..right;
// the frame lies one cell outside it. frameStyle 1..5 picks the frame
// characters, any other value a blank border. explodeDelay 0 draws once;
// otherwise the window grows from its centre, waiting
// WaitScanLines(explodeDelay) after each step when it is positive. shadow 0:
// none; -1 / -2: left-hand attribute shadow in 0 / 8; -3 or lower: right-hand
// in 8; positive: left-hand of shade characters in that attribute. Only cells
// change: the cursor and the current attribute of the TextScreen stay.
void DrawWindow(int top, int left, int bottom, int right, int frameStyle, int foreground, int background,
                int explodeDelay, int shadow, int titleColour, std::string_view title, int page,
                int fastWrite, const WindowStepWatcher& watcher = {});

// A solid block of `colour` growing from its centre over the frame of the
// interior top..bottom x left..right, then a half-block bevel printed around
// it: light above and at the left, dark below and at the right, the two other
// corners in mid, and a blank column on each side. Ends with the cursor at
// column 1 of row bottom + 2 and the colour 7 on 0; bottom + 2 must lie above
// the last row of the scroll region, or the final line end scrolls.
void DrawBevelBox(TextScreen& screen, int colour, float mid, float light, float dark, int top, int bottom,
                  int left, int right);

}  // namespace skw
