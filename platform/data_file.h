// The files the programs read as data (archives, screen images, the files a
// copy reads): regular files only, and never more of one than a DOS file can
// hold. A directory, a FIFO or a device is refused: a FIFO would hold the
// open until someone writes to it, a device such as /dev/zero never ends.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>

namespace skw {

// The flags a data file is opened with. O_NONBLOCK lets the open of a FIFO
// return at once, so that it can be refused; reads of a regular file ignore it.
inline constexpr int kDataFileFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// A DOS file's size is 32 bits: bytes past this many are past its end.
inline constexpr std::uint64_t kLongestDosFile = 0xFFFFFFFFu;

// 0 for a regular file; otherwise the errno it is refused with: EISDIR for a
// directory, EACCES for anything else. Both are DOS's access error.
int DataFileRefusal(const struct stat& status);

// Opens a host path as a data file: the descriptor, or -1 with errno set.
int OpenDataFile(const char* path);

}  // namespace skw
