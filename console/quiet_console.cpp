// The editors' tools' console, in a file of its own: a tool that links it
// links no terminal or window console (nor the libraries they load).
#include <cstdlib>
#include <string>

#include "console/console_choice.h"
#include "console/headless_console.h"
#include "platform/child_environment.h"

namespace skw {

ConsoleMaker QuietConsole() {
  // The platform takes an adapter handed over in the environment for its
  // own: the tool's is always new.
  unsetenv(std::string(kAdapterFdVariable).c_str());
  return {[]() -> std::unique_ptr<Console> { return HeadlessConsole::Make(true, HeadlessSettings{}); },
          []() -> std::unique_ptr<Console> { return HeadlessConsole::Make(false, HeadlessSettings{}); }};
}

}  // namespace skw
