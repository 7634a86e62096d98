/*
 * Dumps the start of video memory behind an encoded header; a file that cannot be opened is
 * silently skipped.
 */
#include "console/screen_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/screen_image.h"

namespace skw {

void WriteScreenFile(const std::string& path) {
  if (path.empty()) return;
  // A row takes 160 bytes, so the row count is capped at the rows video memory holds.
  const ScreenImageHeader place = ScreenFileHeader(std::min<int>(bios::TextRows(), kVideoBytes / 160));
  const auto header = EncodeScreenImageHeader(place);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  std::fwrite(header.data(), 1, header.size(), out);
  std::fwrite(TheAdapter().video, 1, place.length, out);
  std::fclose(out);
}

}  // namespace skw
