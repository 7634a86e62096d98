/*
 * Checks a saved screen once, on construction, then answers for its cells by 1-based row and
 * column. Char and Attr index the bytes unchecked, so callers test ok() first and stay within
 * rows() and 80 columns.
 */
#include "tests/support/screen_file.h"

#include "tests/support/run.h"

namespace skw::test {

ScreenFile::ScreenFile(const std::string& path) {
  const std::string bytes = ReadFile(path);
  if (bytes.size() < 7 || static_cast<unsigned char>(bytes[0]) != 0xFD) return;
  // Low byte first: A0 0F is 4000 bytes, at 160 a row 25 rows.
  const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[5]) |
                                               static_cast<unsigned char>(bytes[6]) << 8);
  if (bytes.size() != 7 + length || length % 160 != 0) return;
  cells_ = bytes.substr(7);
  rows_ = static_cast<int>(length / 160);
  ok_ = true;
}

std::uint8_t ScreenFile::Char(int row, int column) const {
  return static_cast<std::uint8_t>(cells_[((row - 1) * 80 + column - 1) * 2]);
}

std::uint8_t ScreenFile::Attr(int row, int column) const {
  return static_cast<std::uint8_t>(cells_[((row - 1) * 80 + column - 1) * 2 + 1]);
}

std::string ScreenFile::Text(int row, int column, int length) const {
  std::string text;
  // Stops at column 80, so text never runs on into the next row.
  for (int c = column; c < column + length && c <= 80; ++c) text += static_cast<char>(Char(row, c));
  return text;
}

std::string ScreenFile::Dump() const {
  std::string text;
  for (int r = 1; r <= rows_; ++r) text += Text(r) + "\n";
  return text;
}

}  // namespace skw::test
