// The host calls behind the disk services. Tests put their own in, to count
// reads and writes or to fake a label, a UUID, a huge drive or a read-only disk.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <string>

namespace skw {

struct DiskOs {
  int (*statFs)(const char* path, struct statvfs* out);
  // UUID and label of the file system holding `path` ("" for each one it lacks);
  // false when it cannot be probed (no block device, no permission).
  bool (*probeFs)(const char* path, std::string& uuid, std::string& label);
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buf, size_t count);
  ssize_t (*write)(int fd, const void* buf, size_t count);
  int (*fstat)(int fd, struct stat* out);
  int (*futimens)(int fd, const struct timespec times[2]);
  int (*fchmod)(int fd, mode_t mode);
  int (*close)(int fd);
};

// The real calls; probeFs reads the superblock with libblkid and writes nothing.
const DiskOs& HostDiskOs();

// Puts a copy of `os` in place of the calls in use for the lifetime of the
// object (a copy, so that a temporary may be passed).
class ScopedDiskOs {
 public:
  explicit ScopedDiskOs(const DiskOs& os);
  ~ScopedDiskOs();
  ScopedDiskOs(const ScopedDiskOs&) = delete;
  ScopedDiskOs& operator=(const ScopedDiskOs&) = delete;

 private:
  DiskOs os_;
  const DiskOs* previous_;
};

// The calls in use.
const DiskOs& CurrentDiskOs();

}  // namespace skw
