// What a child program is handed in its environment when a program of the
// magazine starts another on the same display: the starting side
// (platform/child_program.h) writes it, the PC's start-up in the child
// (platform/pc.h) reads it.
#pragma once

#include <string_view>

namespace skw {

// The descriptor of the shared adapter, and the process that started the
// child, which it ends with.
inline constexpr std::string_view kAdapterFdVariable = "SKW_ADAPTER_FD";
inline constexpr std::string_view kParentPidVariable = "SKW_PARENT_PID";
// The child's descriptor of the adapter: the one after the standard three,
// which are all else it inherits.
inline constexpr int kChildAdapterFd = 3;

}  // namespace skw
