// Child programs: another program of the magazine run on the same display.
#pragma once

#include <string_view>

namespace skw {

// What a child program is handed in its environment: the descriptor of the
// shared adapter, and the process that started it, which it ends with.
inline constexpr std::string_view kAdapterFdVariable = "SKW_ADAPTER_FD";
inline constexpr std::string_view kParentPidVariable = "SKW_PARENT_PID";
// The child's descriptor of the adapter: the one after the standard three,
// which are all else it inherits.
inline constexpr int kChildAdapterFd = 3;

// Runs a command line: the first word names a program in the current
// directory (as given, or with ".EXE"), the rest are its arguments. No shell
// is involved, so nothing in the line can change which program runs. The
// child shares the display and keyboard; this program waits for it. It gets
// no descriptor of ours but the standard three and the adapter's.
void RunCommand(std::string_view line);

}  // namespace skw
