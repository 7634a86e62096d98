#include "viewer/section_loader.h"

#include "archive/section_archive.h"
#include "platform/text_input.h"

namespace skw {

void LoadSection(std::string_view name, SectionLines& lines, std::string_view file) {
  lines.count = 0;
  int n = 0;  // the entry the next line goes to; 0 until a section opens
  TextInput input(file);
  const std::string marker = SectionMarker(name);
  // Line by line to the end, the lines that are not the marker unread.
  while (input.SkipPastLine(marker)) {
    // Up to the closing marker, which is stored and counted too. There is no
    // end test: a section that never closes runs into the fatal "Input past
    // end of file".
    n = 1;
    for (;;) {
      // Past the table's last text entry every further line is read into the
      // entry the closing marker takes, and so dropped.
      std::string& entry = lines.entries[n];
      input.ReadLine(entry);
      if (entry == marker) {
        ++n;
        break;
      }
      if (n < kSectionEntries) ++n;
    }
  }
  lines.count = static_cast<std::int16_t>(n - 2);
}

}  // namespace skw
