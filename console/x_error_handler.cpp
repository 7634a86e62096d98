#include "console/x_error_handler.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

namespace skw {
namespace {

XErrorHandler gBefore = nullptr;

int OnError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return gBefore ? gBefore(display, error) : 0;
}

// Xlib ends the program with exit() when this returns: it waits for the
// hang-up's handler, which another thread of the program may be the one to
// run, and only should that never come lets Xlib have its way.
int OnDisplayLost(Display*) {
  kill(getpid(), SIGHUP);
  sleep(10);
  return 0;
}

}  // namespace

void SetXErrorHandlers() {
  // The library SDL loads for its X driver; kept loaded, as SDL keeps it,
  // for as long as the program runs.
  static void* const xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!xlib) return;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  using SetIoHandler = XIOErrorHandler (*)(XIOErrorHandler);
  const auto setHandler = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"));
  const auto setIoHandler = reinterpret_cast<SetIoHandler>(dlsym(xlib, "XSetIOErrorHandler"));
  if (!setHandler || !setIoHandler) return;
  const XErrorHandler before = setHandler(OnError);
  if (before != OnError) gBefore = before;
  setIoHandler(OnDisplayLost);
}

}  // namespace skw
