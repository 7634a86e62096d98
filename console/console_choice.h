// The consoles a program can run on, by the name SKW_CONSOLE gives them.
// A program's main chooses one here and hands it to StartPc.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace skw {

// The console SKW_CONSOLE names ("terminal" when it is unset or empty). Ends
// the process with a message naming `programName` when it names none.
ConsoleMaker ConsoleFromEnvironment(std::string_view programName);

}  // namespace skw
