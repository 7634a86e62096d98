/*
 * Runs a command line as a child program: splits it at spaces, resolves the first word to a
 * program file, hands the rest on as arguments and returns only once the child has ended.
 */
#include "platform/child_program.h"

#include <string>
#include <vector>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/child_start.h"
#include "platform/dos_path.h"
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

}  // namespace

void RunCommand(std::string_view line) {
  MarkActivity(TheAdapter());
  std::vector<std::string> words = Words(line);
  if (words.empty()) return;
  std::string program = HostPath(words[0]);
  // The name as typed goes first; ".EXE" is added to the original word, not to the resolved path,
  // because HostPath chooses the folder by the whole name.
  if (!IsChildProgram(program)) program = HostPath(words[0] + ".EXE");
  if (!IsChildProgram(program)) {
    bios::Teletype("Bad command or file name\r\n");
    return;
  }
  words.erase(words.begin());
  StartChildProgram(program, std::move(words));
  ThePcConsole().ChildEnded();
  if (TheAdapter().scriptExhausted.load()) EndPc(3);
}

}  // namespace skw
