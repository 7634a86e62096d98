// A screen as the headless console writes it (a ScreenImage of video
// memory), read back for checks.
#pragma once

#include <cstdint>
#include <string>

namespace skw::test {

class ScreenFile {
 public:
  // Reads the file; `ok()` is false when it is missing or malformed.
  explicit ScreenFile(const std::string& path);
  bool ok() const { return ok_; }
  int rows() const { return rows_; }
  // The characters of a row (1-based), 80 of them, or a part of it.
  std::string Text(int row, int column = 1, int length = 80) const;
  std::uint8_t Char(int row, int column) const;
  std::uint8_t Attr(int row, int column) const;
  // The whole screen as text rows joined by newlines, for failure messages.
  std::string Dump() const;

 private:
  bool ok_ = false;
  int rows_ = 0;
  std::string cells_;
};

}  // namespace skw::test
