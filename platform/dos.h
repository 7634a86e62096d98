// DOS services of the emulated PC: the fatal-error path with DOS's messages,
// files (text input, deletion with wildcards, screen images) and child
// programs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace skw {

enum class DosError {
  FileNotFound,
  PathNotFound,
  AccessDenied,
  DiskFull,
  InputPastEnd,
  IllegalFunctionCall,
};

// The message DOS shows for an error ("File not found", ...).
std::string_view DosErrorMessage(DosError error);

// The DOS error matching a Linux errno.
DosError DosErrorFromErrno(int error);

// Ends the program as an unhandled error did: the message at the cursor, a
// line end, exit status 1.
[[noreturn]] void Fail(DosError error);

// For in-process tests and fuzzing, which must outlive an error: the hook
// runs first and may throw to unwind instead (no message is shown then).
using FailureHook = void (*)(DosError error);
void SetFailureHook(FailureHook hook);

// The command tail, leading blanks dropped, a to z raised to capitals.
std::string CommandLine();

// Deletes every file matching the name (DOS wildcards * and ?). None
// matching: "File not found"; one that cannot be deleted: "Path/File access
// error".
void DeleteFiles(std::string_view pattern);

// Writes a ScreenImage: FDh, segment, offset and length (little-endian
// words), then the bytes. The file is made anew and exclusively: an earlier
// file or link of that name is removed first, never written through.
void SaveScreenImage(std::string_view file, std::uint16_t segment, std::uint16_t offset,
                     std::uint16_t length);
// Copies a ScreenImage's bytes back to the segment and offset in its header.
void LoadScreenImage(std::string_view file);

// Sequential text input as DOS BASIC reads it: lines end at CR LF (a lone CR
// or LF ends one too), and a Ctrl-Z byte marks the end of the file.
class TextInput {
 public:
  // Opens the file or ends the program with the DOS error.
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
  bool eof_ = false;
};

// Runs a command line: the first word names a program in the current
// directory (as given, or with ".EXE"), the rest are its arguments. No shell
// is involved, so nothing in the line can change which program runs. The
// child shares the display and keyboard; this program waits for it.
void RunCommand(std::string_view line);

}  // namespace skw
