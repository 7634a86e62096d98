// The viewer's loader: one named section of ANSI.DAT into SectionLines, by
// the archive rules (a section runs between two identical marker lines, the
// character EFh followed by the name).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/section_archive.h"

namespace skw {

struct SectionLines {
  // Entries 0 to kSectionEntries: entries 1 to count hold the section's lines
  // without their line ends, entry count + 1 the closing marker; entry 0 is
  // never used.
  std::vector<std::string> entries = std::vector<std::string>(kSectionEntries + 1);
  // The number of lines; -2 when the section was not found.
  std::int16_t count = 0;
};

// The section's lines, first to last.
inline std::span<const std::string> SectionText(const SectionLines& lines) {
  return {lines.entries.data() + 1, static_cast<std::size_t>(lines.count > 0 ? lines.count : 0)};
}

// Scans all of ANSI.DAT; the last complete copy of the section wins. A
// missing file ends the program with "File not found", an opening marker
// without its closing one with "Input past end of file". Lines past the 999th
// are dropped; the section is still read to its closing marker. `file` is
// the viewer's ANSI.DAT, or an archive a tool names by its path.
void LoadSection(std::string_view name, SectionLines& lines, std::string_view file = "ANSI.DAT");

}  // namespace skw
