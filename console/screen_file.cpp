/*
 * Dumps the start of the adapter's colour video memory to a file behind a seven-byte header; a
 * file that cannot be opened is silently skipped.
 */
#include "console/screen_file.h"

#include <cstdint>
#include <cstdio>

#include "platform/adapter.h"
#include "platform/bios.h"

namespace skw {

void WriteScreenFile(const std::string& path) {
  if (path.empty()) return;
  // Each row is 80 cells of 2 bytes: 25 rows give 4000, or 0FA0h, stored low byte first as A0h,
  // 0Fh.
  const std::uint16_t length = static_cast<std::uint16_t>(bios::TextRows() * 160);
  // clang-format off
  const std::uint8_t header[7] = {0xFD, 0x00, 0xB8, 0, 0, static_cast<std::uint8_t>(length),
                                  static_cast<std::uint8_t>(length >> 8)};
  // clang-format on
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  std::fwrite(header, 1, sizeof header, out);
  std::fwrite(TheAdapter().video, 1, length, out);
  std::fclose(out);
}

}  // namespace skw
