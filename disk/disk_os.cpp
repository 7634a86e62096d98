#include "disk/disk_os.h"

#include <unistd.h>

// A build without libblkid (the web build, whose disk is the browser's
// memory) has no block device to read a superblock from.
#if __has_include(<blkid.h>)
#include <blkid.h>
#define SKW_HAS_BLKID 1
#endif

#include <cstdlib>
#include <memory>

namespace skw {
namespace {

#ifdef SKW_HAS_BLKID
std::string ProbeValue(blkid_probe probe, const char* name) {
  const char* data = nullptr;
  size_t size = 0;
  if (blkid_probe_lookup_value(probe, name, &data, &size) != 0 || data == nullptr) return {};
  return std::string(data);
}

// Only the low-level probe is used: the blkid cache would write its cache file.
bool ProbeFileSystem(const char* path, std::string& uuid, std::string& label) {
  struct stat st {};
  if (::stat(path, &st) != 0) return false;
  // Overlay and btrfs subvolumes have an anonymous st_dev with no device behind it.
  std::unique_ptr<char, decltype(&std::free)> device(blkid_devno_to_devname(st.st_dev), &std::free);
  if (!device) return false;
  blkid_probe probe = blkid_new_probe_from_filename(device.get());
  if (probe == nullptr) return false;
  blkid_probe_enable_superblocks(probe, 1);
  blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID);
  const bool found = blkid_do_safeprobe(probe) == 0;
  if (found) {
    uuid = ProbeValue(probe, "UUID");
    label = ProbeValue(probe, "LABEL");
  }
  blkid_free_probe(probe);
  return found;
}
#else
bool ProbeFileSystem(const char*, std::string&, std::string&) { return false; }
#endif

constexpr DiskOs kHostDiskOs{
    .statFs = [](const char* path, struct statvfs* out) { return ::statvfs(path, out); },
    .probeFs = ProbeFileSystem,
    .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    .read = ::read,
    .write = ::write,
    .fstat = ::fstat,
    .futimens = ::futimens,
    .fchmod = ::fchmod,
    .close = ::close,
};

const DiskOs* gDiskOs = &kHostDiskOs;

}  // namespace

const DiskOs& HostDiskOs() { return kHostDiskOs; }

const DiskOs& CurrentDiskOs() { return *gDiskOs; }

ScopedDiskOs::ScopedDiskOs(const DiskOs& os) : os_(os), previous_(gDiskOs) { gDiskOs = &os_; }

ScopedDiskOs::~ScopedDiskOs() { gDiskOs = previous_; }

}  // namespace skw
