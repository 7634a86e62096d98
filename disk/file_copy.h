// The file copy of the main program's disk services: the viewer launch copies
// the viewer and its art into the working directory with it. Like the other
// disk services it never stops the program or prints: failures come back as
// DOS error numbers (2 file not found, 3 path not found, 5 access denied, 19
// write protected, 29 write fault, 30 read fault, ...).
#pragma once

#include <cstdint>
#include <string>

namespace skw {

inline constexpr std::int16_t kDosFileNotFound = 2;
inline constexpr std::int16_t kDosPathNotFound = 3;

// Copies a file in 16 KB blocks; the copy gets the source's date, time and
// permission bits. Both are DOS names (see HostPath), used up to 79 characters.
// `result` is 0, a DOS error number, or after a short write on a full disk the
// number of bytes that write stored. A partly written target stays behind.
// The target is always a new file: an earlier one of that name is replaced,
// never written into; a symbolic link or a directory there is refused.
// Only a regular file is copied (anything else is DOS error 5, access
// denied), and of it no more than a DOS file can hold.
void CopyFile(const std::string& source, const std::string& target, std::int16_t& result);

// CopyFile's result, and whether it counts the bytes of a short write: a
// full disk whose last write stored nothing gives 0, as a whole copy does.
struct CopyOutcome {
  std::int16_t result = 0;
  bool diskFull = false;
};
CopyOutcome CopyFileOutcome(const std::string& source, const std::string& target);

}  // namespace skw
