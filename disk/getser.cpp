#include "disk/getser.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "disk/disk_os.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"

namespace skw {
namespace {

constexpr std::int16_t kDriveC = 3;
constexpr std::int16_t kInvalidDrive = 15;
constexpr std::int16_t kNoMoreFiles = 18;
// DOS reads a drive text as (code of its first character) AND 1Fh, so "C", "c"
// and "C:" are all drive 3; "" is the current drive, 0.
std::int16_t DriveNumber(const std::string& drive) {
  return drive.empty() ? 0 : static_cast<std::int16_t>(static_cast<unsigned char>(drive[0]) & 0x1F);
}

// The PC has one drive, C:, which is also the current one.
bool IsDriveC(std::int16_t drive) { return drive == 0 || drive == kDriveC; }

const char* DriveCRoot() {
  const char* dir = std::getenv("SKW_DRIVE_C");
  return dir != nullptr && *dir != '\0' ? dir : "/";
}

struct FreeSpace {
  std::int32_t availableClusters = 0;
  std::int32_t totalClusters = 0;
  std::int16_t bytesPerSector = 0;
  std::int16_t sectorsPerCluster = -1;
};

std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

// The host's figures as DOS 7's 16-bit free-space call gives them: 512-byte
// sectors, and the smallest cluster of 1 to 64 sectors that keeps the cluster
// count within 65535. A drive past 2 GB gets 64 sectors per cluster and both
// counts clamped to 65535, which is how DOS reports a large drive; its total,
// 65535 x 32768 + 464 = 2,147,451,344 bytes, and every figure the gag derives
// from it still fit in signed 32 bits.
bool ReadFreeSpace(std::int16_t drive, FreeSpace& space) {
  if (!IsDriveC(drive)) return false;
  struct statvfs fs {};
  if (CurrentDiskOs().statFs(DriveCRoot(), &fs) != 0) return false;
  const std::uint64_t unit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  const std::uint64_t totalBytes = SaturatingProduct(fs.f_blocks, unit);
  const std::uint64_t availableBytes = std::min(SaturatingProduct(fs.f_bavail, unit), totalBytes);

  constexpr std::uint64_t kSectorBytes = 512;
  constexpr std::uint64_t kMaxSectorsPerCluster = 64;
  constexpr std::uint64_t kMaxClusters = 65535;
  std::uint64_t sectorsPerCluster = 1;
  while (sectorsPerCluster < kMaxSectorsPerCluster &&
         totalBytes / (kSectorBytes * sectorsPerCluster) > kMaxClusters) {
    sectorsPerCluster *= 2;
  }
  const std::uint64_t clusterBytes = kSectorBytes * sectorsPerCluster;
  space.totalClusters = static_cast<std::int32_t>(std::min(totalBytes / clusterBytes, kMaxClusters));
  space.availableClusters = static_cast<std::int32_t>(std::min(availableBytes / clusterBytes, kMaxClusters));
  space.bytesPerSector = static_cast<std::int16_t>(kSectorBytes);
  space.sectorsPerCluster = static_cast<std::int16_t>(sectorsPerCluster);
  return true;
}

}  // namespace

std::string FormatVolumeSerial(std::uint32_t serial) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "0000-0000";
  for (int i = 0; i < 8; ++i) {
    const int position = i < 4 ? i : i + 1;
    text[position] = kHex[(serial >> (28 - 4 * i)) & 0xF];
  }
  return text;
}

bool SerialFromUuid(std::string_view uuid, std::uint32_t& serial) {
  std::uint32_t value = 0;
  int digits = 0;
  for (char c : uuid) {
    if (digits == 8) break;
    if (c == '-') continue;
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    value = value << 4 | static_cast<std::uint32_t>(digit);
    ++digits;
  }
  if (digits < 8) return false;
  serial = value;
  return true;
}

std::string DosLabelEntry(std::string_view label) {
  // Labels are UTF-8 on Linux; the screen shows code page 437. A label with a
  // character that page lacks keeps its ASCII and gets "_" for the rest.
  std::string text;
  if (auto converted = cp437::FromUtf8(label)) {
    text = std::move(*converted);
  } else {
    for (char c : label) {
      const auto code = static_cast<unsigned char>(c);
      text += code >= 0x20 && code < 0x7F ? c : '_';
    }
  }
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // DOS keeps 11 characters, padded with blanks that find-first leaves off.
  text.resize(std::min<std::size_t>(text.size(), 11));
  text.erase(text.find_last_not_of(' ') + 1);
  if (text.size() > 8) text = text.substr(0, 8) + "." + text.substr(8);
  return text;
}

void CopyLabelEntry(std::string_view entry, std::string& buffer, std::int16_t& length, std::int16_t& error) {
  if (buffer.size() < 11) {
    length = 0;
    error = -1;
    return;
  }
  std::size_t copied = 0;
  for (std::size_t i = 0; i < entry.size() && i < 12; ++i) {
    if (i == 8) continue;
    buffer[copied++] = entry[i];
  }
  length = static_cast<std::int16_t>(copied);
  error = 0;
}

void GetDosVersion(std::int16_t& major, std::int16_t& minor) {
  major = 7;
  minor = 10;
}

std::int32_t GetMediaSerial(std::int16_t drive) {
  if (!IsDriveC(drive)) return 0;
  const DiskOs& os = CurrentDiskOs();
  std::string uuid;
  std::string label;
  std::uint32_t serial = 0;
  if (os.probeFs(DriveCRoot(), uuid, label) && SerialFromUuid(uuid, serial)) {
    return static_cast<std::int32_t>(serial);
  }
  // No UUID to be had (overlay, no permission): the kernel's file-system id
  // still tells one disk from another.
  struct statvfs fs {};
  if (os.statFs(DriveCRoot(), &fs) != 0) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(fs.f_fsid));
}

std::string GetVolumeSerial(const std::string& drive) {
  std::int16_t major = 0;
  std::int16_t minor = 0;
  GetDosVersion(major, minor);
  if (major < 4) return "";
  const std::int16_t number =
      drive.empty() ? 0 : static_cast<std::int16_t>(std::toupper(static_cast<unsigned char>(drive[0])) - 64);
  return FormatVolumeSerial(static_cast<std::uint32_t>(GetMediaSerial(number)));
}

void GetDiskFreeInfo(const std::string& drive, std::int32_t& availableClusters, std::int32_t& totalClusters,
                     std::int16_t& bytesPerSector, std::int16_t& sectorsPerCluster) {
  FreeSpace space;
  ReadFreeSpace(DriveNumber(drive), space);
  availableClusters = space.availableClusters;
  totalClusters = space.totalClusters;
  bytesPerSector = space.bytesPerSector;
  sectorsPerCluster = space.sectorsPerCluster;
}

std::int32_t GetFreeBytes(const std::string& drive) {
  FreeSpace space;
  if (!ReadFreeSpace(DriveNumber(drive), space)) return -1;
  return std::int32_t{space.sectorsPerCluster} * space.bytesPerSector * space.availableClusters;
}

void GetVolumeLabel(const std::string& drive, std::string& buffer, std::int16_t& length,
                    std::int16_t& error) {
  length = 0;
  // The label search runs on the root of the drive letter, or of the current
  // drive for "" and "@".
  const bool current = drive.empty() || drive[0] == '@';
  if (!current && std::toupper(static_cast<unsigned char>(drive[0])) != 'C') {
    error = kInvalidDrive;
    return;
  }
  std::string uuid;
  std::string label;
  const std::string entry = CurrentDiskOs().probeFs(DriveCRoot(), uuid, label) ? DosLabelEntry(label) : "";
  if (entry.empty()) {
    error = kNoMoreFiles;
    return;
  }
  CopyLabelEntry(entry, buffer, length, error);
}

}  // namespace skw
