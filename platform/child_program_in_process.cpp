// RunCommand of the web build: the module holds every program, so a child
// program runs inside this process, on the same adapter, and this program
// waits for it by calling it, as DOS did.
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/child_program.h"
#include "platform/data_file.h"
#include "platform/dos.h"
#include "platform/dos_path.h"
#include "platform/module_programs.h"
#include "platform/pc.h"

namespace skw {
namespace {

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

// The module's program that the file at `path` stands for, if it is one. A
// program file is a line; anything longer is not one.
const ModuleProgram* ProgramAt(const std::string& path) {
  const int fd = OpenDataFile(path.c_str());
  if (fd < 0) return nullptr;
  char bytes[256];
  const ssize_t got = read(fd, bytes, sizeof bytes);
  close(fd);
  if (got <= 0) return nullptr;
  return ModuleProgramNamedIn(std::string_view(bytes, static_cast<std::size_t>(got)));
}

}  // namespace

void RunCommand(std::string_view line) {
  MarkActivity(TheAdapter());
  std::vector<std::string> words = Words(line);
  if (words.empty()) return;
  std::string path = HostPath(words[0]);
  const ModuleProgram* program = ProgramAt(path);
  if (!program) {
    path = HostPath(words[0] + ".EXE");
    program = ProgramAt(path);
  }
  if (!program) {
    bios::Teletype("Bad command or file name\r\n");
    return;
  }
  const auto [dir, name] = SplitHostPath(path);
  words[0] = name;
  // The child starts in its program's directory, and we go on in ours.
  char here[4096];
  if (!getcwd(here, sizeof here) || chdir(dir.c_str()) != 0) Fail(DosErrorFromErrno(errno));
  RunInProcess(program->main, words);
  if (chdir(here) != 0) Fail(DosErrorFromErrno(errno));
  ThePcConsole().ChildEnded();
  if (TheAdapter().scriptExhausted.load()) EndPc(3);
}

}  // namespace skw
