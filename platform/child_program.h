// Child programs: another program of the magazine run on the same display.
#pragma once

#include <string_view>

namespace skw {

// Runs a command line: the first word names a program in the current
// directory (as given, or with ".EXE"), the rest are its arguments. No shell
// is involved, so nothing in the line can change which program runs. The
// child shares the display and keyboard; this program waits for it. It gets
// no descriptor of ours but the standard three and the adapter's.
void RunCommand(std::string_view line);

}  // namespace skw
