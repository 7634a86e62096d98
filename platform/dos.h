// DOS services of the emulated PC: the fatal-error path with DOS's messages,
// the command line, deletion with wildcards and screen-image files. Text
// files are read by platform/text_input.h, child programs run by
// platform/child_program.h.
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
// line end, exit status 1; the message also goes to standard error.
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

}  // namespace skw
