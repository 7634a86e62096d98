/*
 * Keeps a list of programs and turns a name into file contents and back; a name is found only once
 * its program is added.
 */
#include "platform/module_programs.h"

#include <vector>

namespace skw {
namespace {

// What a program file of the module starts with; its name follows, then a
// line end.
constexpr std::string_view kMark = "SKARNWEAVE MODULE PROGRAM ";

std::vector<ModuleProgram>& Programs() {
  static std::vector<ModuleProgram> programs;
  return programs;
}

}  // namespace

void AddModuleProgram(const ModuleProgram& program) { Programs().push_back(program); }

std::string ModuleProgramFile(std::string_view name) {
  std::string file(kMark);
  file += name;
  file += '\n';
  return file;
}

// The result points into the list, so it holds only until the next AddModuleProgram, which may
// move the entries.
const ModuleProgram* ModuleProgramNamedIn(std::string_view fileContents) {
  if (!fileContents.starts_with(kMark)) return nullptr;
  fileContents.remove_prefix(kMark.size());
  const std::size_t end = fileContents.find('\n');
  // The first line end must be the last byte: "VIEWER\nmore" after the mark names nothing.
  if (end == std::string_view::npos || end + 1 != fileContents.size()) return nullptr;
  const std::string_view name = fileContents.substr(0, end);
  for (const ModuleProgram& program : Programs())
    if (program.name == name) return &program;
  return nullptr;
}

}  // namespace skw
