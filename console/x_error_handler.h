// What the window console does with Xlib's errors, which by default end the
// program through exit(): the X server's, and the loss of the display.
#pragma once

namespace skw {

// Loads Xlib (nothing where there is none) and gives it two handlers,
// before SDL opens its display (SDL keeps the handlers it finds and puts
// them back as it closes its connections):
// - SDL wakes the window's event wait from another thread by sending its
//   window an X event over a connection of its own; one that leaves as the
//   window closes can reach the server after the window is gone. That
//   error is ignored; every other goes on to Xlib's own handler.
// - The display lost (its server ended, its connection broken) ends the
//   program as a hang-up does, as closing the window does, so that its
//   working folder goes with it.
void SetXErrorHandlers();

}  // namespace skw
