#include "console/x_error_handler.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace skw {
namespace {

XErrorHandler gBefore = nullptr;

int Handle(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return gBefore ? gBefore(display, error) : 0;
}

}  // namespace

void IgnoreLateWakeUps() {
  // The library SDL loads for its X driver; kept loaded, as SDL keeps it,
  // for as long as the program runs.
  static void* const xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!xlib) return;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  const auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"));
  if (!set) return;
  const XErrorHandler before = set(Handle);
  if (before != Handle) gBefore = before;
}

}  // namespace skw
