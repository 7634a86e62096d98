// The editors' tools' console, in a file of its own: a tool that links it
// links no terminal or window console (nor the libraries they load).
#include "console/console_choice.h"
#include "console/headless_console.h"

namespace skw {

ConsoleMaker QuietConsole() {
  // No child maker: a tool's PC never takes an adapter handed over to it.
  return {[]() -> std::unique_ptr<Console> { return HeadlessConsole::Make(true, HeadlessSettings{}); },
          nullptr};
}

}  // namespace skw
