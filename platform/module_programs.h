// The programs of one module. In the web build both programs are one
// WebAssembly module, and the file that holds a program on the disk (SKW1.DAT,
// the SKWTYPE.EXE copied from it) holds only the name of the module's program
// it stands for, as a DOS program file holds the program.
#pragma once

#include <string>
#include <string_view>

namespace skw {

// A program's main, as the module holds it.
using ProgramMain = int (*)(int argc, char** argv);

struct ModuleProgram {
  std::string_view name;
  ProgramMain main;
};

// Makes `program` one that a program file can name. The module's own main
// adds its programs before it starts the first one.
void AddModuleProgram(const ModuleProgram& program);

// The contents of a program file that stands for the module's program `name`.
std::string ModuleProgramFile(std::string_view name);

// The module's program that a program file with these contents names;
// nullptr when the file names none (another file, or a program not here).
const ModuleProgram* ModuleProgramNamedIn(std::string_view fileContents);

}  // namespace skw
