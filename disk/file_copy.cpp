#include "disk/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "disk/disk_os.h"
#include "platform/data_file.h"
#include "platform/dos_path.h"

namespace skw {
namespace {

constexpr std::int16_t kWriteFault = 29;
constexpr std::int16_t kReadFault = 30;
constexpr std::int16_t kGeneralFailure = 31;

constexpr std::size_t kCopyBlock = 16384;
constexpr std::size_t kMaxNameLength = 79;

// Linux has no critical-error trap to install: a write-protected or failing
// device shows up only as errno, and this table stands for the trap's codes
// (EROFS is its write-protect code 0 + 19, EIO its read or write fault).
struct DosErrorOf {
  int err;
  std::int16_t dos;
};
constexpr std::array kDosErrors{
    DosErrorOf{ENOENT, 2}, DosErrorOf{ENOTDIR, 3}, DosErrorOf{EMFILE, 4},
    DosErrorOf{ENFILE, 4}, DosErrorOf{EACCES, 5},  DosErrorOf{EPERM, 5},
    DosErrorOf{EISDIR, 5}, DosErrorOf{EBADF, 6},   DosErrorOf{EROFS, 19},
};

enum class Side { Reading, Writing };

std::int16_t DosError(int err, Side side) {
  if (err == EIO) return side == Side::Writing ? kWriteFault : kReadFault;
  // Creating a file can only miss the directory it goes into.
  if (err == ENOENT && side == Side::Writing) return kDosPathNotFound;
  for (const auto& entry : kDosErrors) {
    if (entry.err == err) return entry.dos;
  }
  return kGeneralFailure;
}

bool DiskFull(int err) { return err == ENOSPC || err == EDQUOT; }

// The copy's one buffer, there for the program's whole run.
std::array<std::byte, kCopyBlock> gCopyBuffer;

std::string CopyName(const std::string& dosName) {
  return HostPath(std::string_view(dosName).substr(0, kMaxNameLength));
}

// The target is made anew and exclusively: an earlier file of that name is
// removed first, so the copy never writes into a file someone else holds
// (through a hard link, say). A symbolic link or a directory at the name is
// refused, not replaced.
int CreateCopy(const DiskOs& os, const std::string& path) {
  constexpr int kFlags = O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW;
  int fd = os.open(path.c_str(), kFlags, 0666);
  if (fd >= 0 || errno != EEXIST) return fd;
  struct stat existing {};
  if (lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    errno = S_ISLNK(existing.st_mode) ? ELOOP : EISDIR;
    return -1;
  }
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  return os.open(path.c_str(), kFlags, 0666);
}

}  // namespace

CopyOutcome CopyFileOutcome(const std::string& source, const std::string& target) {
  if (source.empty() || target.empty()) return {kDosFileNotFound};
  const DiskOs& os = CurrentDiskOs();

  // Linux has no sharing modes: DOS's deny-write open is a plain read-only
  // one. Only a regular file is copied.
  const int in = os.open(CopyName(source).c_str(), kDataFileFlags, 0);
  if (in < 0) return {DosError(errno, Side::Reading)};
  struct stat stamp {};
  const int refusal = os.fstat(in, &stamp) != 0 ? errno : DataFileRefusal(stamp);
  if (refusal != 0) {
    os.close(in);
    return {DosError(refusal, Side::Reading)};
  }
  const int out = CreateCopy(os, CopyName(target));
  if (out < 0) {
    const std::int16_t code = DosError(errno, Side::Writing);
    os.close(in);
    return {code};
  }
  auto fail = [&](CopyOutcome outcome) {
    os.close(in);
    os.close(out);
    return outcome;
  };

  for (std::uint64_t unread = kLongestDosFile; unread > 0;) {
    const ssize_t got = os.read(in, gCopyBuffer.data(), std::min<std::uint64_t>(kCopyBlock, unread));
    if (got < 0) return fail({DosError(errno, Side::Reading)});
    if (got == 0) break;
    unread -= static_cast<std::uint64_t>(got);
    const ssize_t stored = os.write(out, gCopyBuffer.data(), static_cast<std::size_t>(got));
    if (stored < 0 && !DiskFull(errno)) return fail({DosError(errno, Side::Writing)});
    // A full disk: the result is what this write stored, 0 when nothing.
    if (stored < got) return fail({static_cast<std::int16_t>(std::max<ssize_t>(stored, 0)), true});
    if (static_cast<std::size_t>(got) < kCopyBlock) break;
  }

  os.close(in);
  // Only the modification time is DOS's file date and time. The permission bits
  // come along so that a copied program still runs; the owner keeps write access,
  // as DOS creates the copy with normal, not read-only, attributes. Neither
  // failing spoils the copy: only the last close decides the result.
  const struct timespec times[2] = {{0, UTIME_OMIT}, stamp.st_mtim};
  os.futimens(out, times);
  os.fchmod(out, (stamp.st_mode & 0777) | S_IWUSR);
  return {static_cast<std::int16_t>(os.close(out) == 0 ? 0 : DosError(errno, Side::Writing))};
}

void CopyFile(const std::string& source, const std::string& target, std::int16_t& result) {
  result = CopyFileOutcome(source, target).result;
}

}  // namespace skw
