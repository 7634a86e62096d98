#include "sections/viewer_launch.h"

#include <cstdint>

#include "disk/file_copy.h"
#include "platform/child_program.h"
#include "platform/dos.h"

namespace skw {
namespace {

// A copy that could not be made whole ends the program with the DOS message
// for its error. A missing file goes on as DOS went on: the viewer or the
// deletion afterwards finds it missing and says "File not found".
void Copy(const std::string& source, const std::string& target) {
  const CopyOutcome copy = CopyFileOutcome(source, target);
  if (copy.diskFull) Fail(DosError::DiskFull);
  if (copy.result == 0 || copy.result == kDosFileNotFound) return;
  Fail(copy.result == kDosPathNotFound ? DosError::PathNotFound : DosError::AccessDenied);
}

}  // namespace

std::string ViewerCommand(const std::string& section, int lines) {
  // Two tests rather than one choice: a lines value that is neither 25 nor
  // 50 gets no mode letter at all.
  std::string suffix;
  if (lines == 25) suffix = " A";
  if (lines == 50) suffix = " B";
  return "SKWTYPE " + section + suffix;
}

void LaunchViewer(const std::string& section, int lines, const std::string& archive) {
  Copy("SKW1.DAT", "SKWTYPE.EXE");
  if (archive == "1") Copy("ANSI.1", "ANSI.DAT");
  if (archive == "2") Copy("ANSI.2", "ANSI.DAT");
  RunCommand(ViewerCommand(section, lines));
  DeleteFiles("SKWTYPE.EXE");
  DeleteFiles("ANSI.DAT");
}

}  // namespace skw
