#include "sections/viewer_launch.h"

#include <cstdint>

#include "disk/file_copy.h"
#include "platform/child_program.h"
#include "platform/dos.h"

namespace skw {

std::string ViewerCommand(const std::string& section, int lines) {
  // Two tests rather than one choice: a lines value that is neither 25 nor
  // 50 gets no mode letter at all.
  std::string suffix;
  if (lines == 25) suffix = " A";
  if (lines == 50) suffix = " B";
  return "SKWTYPE " + section + suffix;
}

void LaunchViewer(const std::string& section, int lines, const std::string& archive) {
  // No copy's status is looked at: a missing file shows up when its copy
  // cannot be deleted afterwards.
  std::int16_t status = 0;
  CopyFile("SKW1.DAT", "SKWTYPE.EXE", status);
  if (archive == "1") CopyFile("ANSI.1", "ANSI.DAT", status);
  if (archive == "2") CopyFile("ANSI.2", "ANSI.DAT", status);
  RunCommand(ViewerCommand(section, lines));
  DeleteFiles("SKWTYPE.EXE");
  DeleteFiles("ANSI.DAT");
}

}  // namespace skw
