// The web build's child programs: the module holds every program, so a
// child runs inside this process, on the same adapter, and its parent waits
// for it by calling it, as DOS did.
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/child_start.h"
#include "platform/data_file.h"
#include "platform/dos.h"
#include "platform/dos_path.h"
#include "platform/module_programs.h"
#include "platform/pc.h"

namespace skw {
namespace {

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

bool IsChildProgram(const std::string& hostPath) { return ProgramAt(hostPath) != nullptr; }

void StartChildProgram(const std::string& hostPath, std::vector<std::string> args) {
  const ModuleProgram* program = ProgramAt(hostPath);
  const auto [dir, name] = SplitHostPath(hostPath);
  args.insert(args.begin(), name);
  // The child starts in its program's directory, and we go on in ours.
  char here[4096];
  if (!getcwd(here, sizeof here) || chdir(dir.c_str()) != 0) Fail(DosErrorFromErrno(errno));
  RunInProcess(program->main, args);
  if (chdir(here) != 0) Fail(DosErrorFromErrno(errno));
}

}  // namespace skw
