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
  // Xlib is SDL's, already loaded; the program itself does not link it.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  if (const auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"))) {
    const XErrorHandler before = set(Handle);
    if (before != Handle) gBefore = before;
  }
  dlclose(xlib);
}

}  // namespace skw
