#include "console/console_choice.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef __EMSCRIPTEN__
#include "console/browser_console.h"
#else
#include "console/headless_console.h"
#include "console/terminal_console.h"
#include "console/window_console.h"
#endif

namespace skw {
namespace {

struct NamedConsole {
  std::string_view name;
  ConsoleMaker maker;
};

// The first is the default. A new console is one line here.
#ifdef __EMSCRIPTEN__
// The web build has the page alone.
const NamedConsole kConsoles[] = {{"browser", BrowserConsole()}};
#else
// The headless console's settings, read from the environment once, when
// a run first makes the console.
const HeadlessSettings& HeadlessFromEnvironment() {
  static const HeadlessSettings settings = HeadlessSettings::FromEnvironment();
  return settings;
}

constexpr NamedConsole kConsoles[] = {
    {"terminal",
     {[]() -> std::unique_ptr<Console> { return TerminalConsole::Make(); },
      []() -> std::unique_ptr<Console> { return std::make_unique<PresentClient>(); }}},
    {"window",
     {[]() -> std::unique_ptr<Console> { return WindowConsole::Make(); },
      []() -> std::unique_ptr<Console> { return std::make_unique<PresentClient>(); }}},
    {"headless",
     {[]() -> std::unique_ptr<Console> { return HeadlessConsole::Make(true, HeadlessFromEnvironment()); },
      []() -> std::unique_ptr<Console> { return HeadlessConsole::Make(false, HeadlessFromEnvironment()); }}},
};
#endif

// "terminal or headless", as many as there are.
std::string ConsoleNames() {
  std::string names;
  for (std::size_t i = 0; i < std::size(kConsoles); ++i) {
    // With three entries, i = 1 puts ", " before its name and i = 2 puts " or ": "terminal, window
    // or headless".
    if (i > 0) names += i + 1 == std::size(kConsoles) ? " or " : ", ";
    names += kConsoles[i].name;
  }
  return names;
}

}  // namespace

ConsoleMaker ConsoleFromEnvironment(std::string_view programName) {
  const char* chosen = std::getenv("SKW_CONSOLE");
  if (!chosen || !*chosen) return kConsoles[0].maker;
  // The match is exact and case-sensitive, so "Window" ends the process.
  for (const NamedConsole& console : kConsoles) {
    if (console.name == chosen) return console.maker;
  }
  std::fprintf(stderr, "%.*s: SKW_CONSOLE must be %s, not %s\n", static_cast<int>(programName.size()),
               programName.data(), ConsoleNames().c_str(), chosen);
  std::exit(1);
}

}  // namespace skw
