// SDL wakes the window's event wait from another thread by sending its
// window an X event over a connection of its own. One that leaves as the
// window closes can reach the X server after the window is gone, and the
// error comes back when SDL closes that connection; Xlib's default handler
// would end the program for it.
#pragma once

namespace skw {

// Loads Xlib (nothing where there is none) and gives it a handler that
// ignores such late wake-ups' errors and passes every other error on to
// Xlib's own. Called before SDL opens its display: SDL keeps the handler it
// finds and puts it back as it closes its connections.
void IgnoreLateWakeUps();

}  // namespace skw
