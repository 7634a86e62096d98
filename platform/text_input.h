// DOS text files, read a line at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace skw {

// Sequential text input as DOS BASIC reads it: lines end at CR LF (a lone CR
// or LF ends one too), and a Ctrl-Z byte marks the end of the file, as does
// the largest size a DOS file can have. A line keeps at most the 32767 bytes
// of a BASIC string; the rest of a longer one is read and dropped.
class TextInput {
 public:
  static constexpr std::size_t kLongestLine = 32767;

  // Opens the file, a regular file only, or ends the program with the DOS
  // error (a directory, a FIFO or a device: "Path/File access error").
  explicit TextInput(std::string_view file);
  ~TextInput();
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  bool AtEnd();
  // Reads the next line into `line` (reusing its storage). Reading at the end
  // of the file ends the program with "Input past end of file".
  void ReadLine(std::string& line);
  // Reads lines until one equal to `line` has been read, and returns true;
  // false when the file ends first, every line read. The same as ReadLine
  // and a comparison of each line, but a line is looked at only where the
  // first byte of `line` starts one, and none is copied.
  bool SkipPastLine(std::string_view line);

 private:
  // More bytes into the buffer; with findEnd, cut at a Ctrl-Z.
  bool Fill(bool findEnd = true);
  int fd_ = -1;
  char* buffer_;
  std::size_t start_ = 0, end_ = 0;
  std::uint64_t unread_;  // bytes the file may still give
  bool eof_ = false;
};

}  // namespace skw
