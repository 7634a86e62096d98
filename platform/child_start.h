// How this build starts a child program, beneath RunCommand: natively as a
// process of its own on the shared adapter (child_start_process.cpp), in the
// web build inside this process, the module holding every program
// (child_start_in_process.cpp).
#pragma once

#include <string>
#include <vector>

namespace skw {

// Whether the file at `hostPath` is a program this build can start.
bool IsChildProgram(const std::string& hostPath);

// Runs the program at `hostPath` from its own directory with `args` after
// its name, on the same display and keyboard; returns when it has ended.
void StartChildProgram(const std::string& hostPath, std::vector<std::string> args);

}  // namespace skw
