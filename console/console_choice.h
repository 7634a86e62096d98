// The consoles a program can run on, by the name SKW_CONSOLE gives them.
// A program's main chooses one here and hands it to StartPc.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace skw {

// The console SKW_CONSOLE names ("terminal" when it is unset or empty). Ends
// the process with a message naming `programName` when it names none.
ConsoleMaker ConsoleFromEnvironment(std::string_view programName);

// The console of an editors' tool that draws art with the viewer's own
// interpreter: headless, typing no key, writing no screen or sound file, on
// an adapter of its own whoever started the tool.
ConsoleMaker QuietConsole();

}  // namespace skw
