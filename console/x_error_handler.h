// SDL wakes the window's event wait from another thread by sending its
// window an X event over a connection of its own. One that leaves as the
// window closes can reach the X server after the window is gone; Xlib's
// default handler would end the program for that error.
#pragma once

namespace skw {

// Where the window is on X: such late wake-ups' errors are ignored, every
// other error goes on to the handler before. Call after SDL has opened its
// display.
void IgnoreLateWakeUps();

}  // namespace skw
