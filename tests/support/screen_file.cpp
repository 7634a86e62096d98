/*
 * Loads a saved screen into one flat string of two-byte cells, character then attribute, which the
 * accessors index directly.
 */
#include "tests/support/screen_file.h"

#include "platform/screen_image.h"
#include "tests/support/run.h"

namespace skw::test {

ScreenFile::ScreenFile(const std::string& path) {
  const std::string bytes = ReadFile(path);
  int rows = 0;
  // A rejected file leaves rows_ at 0, so Dump returns an empty string.
  if (CheckScreenFile(bytes, bytes.size(), rows) != ScreenFileFault::kNone) return;
  rows_ = rows;
  cells_ = bytes.substr(kScreenImageHeaderBytes);
  ok_ = true;
}

std::uint8_t ScreenFile::Char(int row, int column) const {
  // Row 2, column 3 is cell 82, so its character is byte 164; both positions must lie on the
  // screen.
  return static_cast<std::uint8_t>(cells_[((row - 1) * 80 + column - 1) * 2]);
}

std::uint8_t ScreenFile::Attr(int row, int column) const {
  return static_cast<std::uint8_t>(cells_[((row - 1) * 80 + column - 1) * 2 + 1]);
}

std::string ScreenFile::Text(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= 80; ++c) text += static_cast<char>(Char(row, c));
  return text;
}

std::string ScreenFile::Dump() const {
  std::string text;
  for (int r = 1; r <= rows_; ++r) text += Text(r) + "\n";
  return text;
}

}  // namespace skw::test
