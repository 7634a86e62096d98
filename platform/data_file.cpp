/*
 * Opens first and judges the open descriptor with fstat, so the file checked is the very one the
 * caller reads.
 */
#include "platform/data_file.h"

#include <unistd.h>

#include <cerrno>

namespace skw {

int DataFileRefusal(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return 0;
  return S_ISDIR(status.st_mode) ? EISDIR : EACCES;
}

int OpenDataFile(const char* path) {
  const int fd = open(path, kDataFileFlags);
  if (fd < 0) return -1;
  struct stat status {};
  const int refusal = fstat(fd, &status) != 0 ? errno : DataFileRefusal(status);
  if (refusal == 0) return fd;
  // close may change errno, so the refusal is stored after it.
  close(fd);
  errno = refusal;
  return -1;
}

}  // namespace skw
