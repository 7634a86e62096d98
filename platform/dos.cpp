/*
 * File services in DOS terms on top of Linux calls. Names go through HostPath, and a failing
 * call's errno is turned into a DosError and passed to Fail, which shows the message and ends the
 * program. Since Fail does not return, the functions here close their descriptors before calling
 * it. Screen images move between a file and video memory behind a header that gives segment,
 * offset and length.
 */
#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/data_file.h"
#include "platform/dos_path.h"
#include "platform/pc.h"
#include "platform/screen_image.h"

namespace skw {
namespace {

FailureHook gFailureHook = nullptr;

// DOS wildcard match, letter case ignored: * any run, ? any one character.
bool WildcardMatch(const char* pattern, const char* name) {
  // A star tries the rest of the pattern at each later position, the empty end included: "*.SCN"
  // against "temp.scn" fails at "temp.scn", "emp.scn", "mp.scn" and "p.scn", then matches at
  // ".scn".
  for (; *pattern; ++pattern, ++name) {
    if (*pattern == '*') {
      for (const char* rest = name;; ++rest) {
        if (WildcardMatch(pattern + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (!*name) return false;
    if (*pattern != '?' &&
        std::toupper(static_cast<unsigned char>(*pattern)) != std::toupper(static_cast<unsigned char>(*name)))
      return false;
  }
  return *name == '\0';
}

// Repeats after partial writes and interrupted calls. On false, errno is still that of the failed
// write, which SaveScreenImage reports.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// "Creates or replaces" as a new file made exclusively: whatever held the
// name is removed first, so nothing is written through an earlier file or a
// planted link. A directory of that name stays and is an access error.
int CreateAnew(const std::string& path) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
  const int fd = open(path.c_str(), kFlags, 0644);
  if (fd >= 0 || errno != EEXIST) return fd;
  // ENOENT here means the name vanished after the first open, which is as good as removing it. The
  // second open is exclusive too, so a name that reappears in between makes it fail.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  return open(path.c_str(), kFlags, 0644);
}

}  // namespace

std::string_view DosErrorMessage(DosError error) {
  switch (error) {
    case DosError::FileNotFound: return "File not found";
    case DosError::PathNotFound: return "Path not found";
    case DosError::AccessDenied: return "Path/File access error";
    case DosError::DiskFull: return "Disk full";
    case DosError::InputPastEnd: return "Input past end of file";
    case DosError::IllegalFunctionCall: return "Illegal function call";
  }
  return "Illegal function call";
}

DosError DosErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return DosError::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return DosError::PathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DosError::DiskFull;
    default: return DosError::AccessDenied;
  }
}

void SetFailureHook(FailureHook hook) { gFailureHook = hook; }

void Fail(DosError error) {
  // A hook that returns instead of throwing lets the usual message and exit follow.
  if (gFailureHook) gFailureHook(error);
  bios::Teletype(DosErrorMessage(error));
  bios::Teletype("\r\n");
  EndPc(1, DosErrorMessage(error));
}

std::string CommandLine() {
  MarkActivity(TheAdapter());
  const std::string& tail = CommandTail();
  // For an empty or all-blank tail the search gives npos; min brings it down to the size, so
  // substr yields an empty string instead of throwing.
  std::string line = tail.substr(std::min(tail.find_first_not_of(' '), tail.size()));
  for (char& c : line) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return line;
}

void DeleteFiles(std::string_view pattern) {
  MarkActivity(TheAdapter());
  const auto [dir, namePattern] = SplitHostPath(HostPath(pattern));
  DIR* d = opendir(dir.c_str());
  // A missing folder gives ENOENT, which the general mapping would report as a missing file.
  if (!d) Fail(errno == ENOENT ? DosError::PathNotFound : DosErrorFromErrno(errno));
  bool matched = false;
  bool refused = false;
  while (const dirent* entry = readdir(d)) {
    if (entry->d_name[0] == '.' && (!entry->d_name[1] || std::strcmp(entry->d_name, "..") == 0)) continue;
    if (!WildcardMatch(namePattern.c_str(), entry->d_name)) continue;
    const std::string path = dir + "/" + entry->d_name;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    // Set before the deletion is tried, so a refused file counts as found and ends in the access
    // error. The loop carries on after a refusal, and the other matches are still deleted.
    matched = true;
    if (unlink(path.c_str()) != 0) refused = true;
  }
  closedir(d);
  if (!matched) Fail(DosError::FileNotFound);
  if (refused) Fail(DosError::AccessDenied);
}

void SaveScreenImage(std::string_view file, std::uint16_t segment, std::uint16_t offset,
                     std::uint16_t length) {
  MarkActivity(TheAdapter());
  const ScreenImageHeader place{segment, offset, length};
  // Checked before CreateAnew, so a range outside video memory leaves an earlier file of that name
  // in place.
  if (!InVideoMemory(place)) Fail(DosError::IllegalFunctionCall);
  const auto header = EncodeScreenImageHeader(place);
  const std::uint8_t* memory = VideoSegment(segment);
  const int fd = CreateAnew(HostPath(file));
  // Creating a file can only miss the folder it goes into.
  if (fd < 0) Fail(errno == ENOENT ? DosError::PathNotFound : DosErrorFromErrno(errno));
  const bool written = WriteAll(fd, header.data(), header.size()) && WriteAll(fd, memory + offset, length);
  // Kept because close may overwrite errno. The close comes first in the condition below, so it
  // also runs after a failed write, and its own failure counts as a failed save.
  const int writeError = errno;
  if (close(fd) != 0 || !written) Fail(DosErrorFromErrno(written ? errno : writeError));
}

void LoadScreenImage(std::string_view file) {
  Adapter& a = TheAdapter();
  MarkActivity(a);
  const int fd = OpenDataFile(HostPath(file).c_str());
  if (fd < 0) Fail(DosErrorFromErrno(errno));
  std::uint8_t header[kScreenImageHeaderBytes];
  if (read(fd, header, sizeof header) != sizeof header) {
    close(fd);
    Fail(DosError::InputPastEnd);
  }
  const ScreenImageHeader place = DecodeScreenImageHeader(header);
  if (!InVideoMemory(place)) {
    close(fd);
    Fail(DosError::IllegalFunctionCall);
  }
  const std::uint16_t length = place.length;
  std::uint8_t* memory = VideoSegment(place.segment);
  // The bytes are gathered here first, so a file shorter than its header promises ends in an error
  // with the screen untouched.
  std::vector<std::uint8_t> data(length);
  std::size_t got = 0;
  while (got < length) {
    const ssize_t n = read(fd, data.data() + got, length - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  if (got < length) Fail(DosError::InputPastEnd);
  // An image of no bytes has no buffer to copy from.
  if (length > 0) std::memcpy(memory + place.offset, data.data(), length);
  MarkChanged(a);
}

}  // namespace skw
