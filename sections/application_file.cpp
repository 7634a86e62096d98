/*
 * Turns typed answers into quoted lines, builds a file name and host path for them, and puts the
 * bytes on disk through a replaceable table of system calls. Writing goes to a randomly named
 * temporary file, which is flushed, closed and only then renamed to the final path. An errno
 * travels back as the return value, ready to be worded for the reader.
 */
#include "sections/application_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/pc.h"

namespace skw {
namespace {

constexpr int kTemporaryNameTries = 64;

std::string TemporaryName(const std::string& dirPrefix) {
  static std::mt19937_64 random{std::random_device{}()};
  char tail[32];
  // Twelve hex digits hold the 48 bits kept by the mask, so the tail is 22 characters and fits the
  // buffer with its terminator.
  std::snprintf(tail, sizeof tail, ".SKW3-%012llx.TMP",
                static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
  return dirPrefix + tail;
}

bool WriteAll(const FileCalls& calls, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = calls.write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A zero return sets no errno and would repeat this loop forever, so it is reported as a full
    // disk.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    // A write may take only part: after 4 of 10 bytes, the next pass sends the remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string ApplicationFileText(const std::vector<std::string>& answers) {
  std::string text;
  for (const std::string& answer : answers) {
    // An empty answer still gives a line holding two quotes, so later answers keep their line
    // numbers.
    text += '"';
    text += answer;
    text += "\"\r\n";
  }
  return text;
}

bool AbbreviationNamesAFile(std::string_view abbreviation) {
  return !abbreviation.empty() && abbreviation.find_first_of(kPathCharacters) == std::string_view::npos;
}

std::string ApplicationFileName(std::string_view abbreviation, std::string_view suffix) {
  return cp437::ToUtf8(abbreviation) + std::string(suffix);
}

std::string CurrentDirectoryPath(std::string_view name) {
  const std::string& dir = DosFolderPath(DosFolder::Current);
  return dir.empty() ? std::string(name) : dir + "/" + std::string(name);
}

const FileCalls& HostFileCalls() {
  static const FileCalls calls = {
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
      [](int fd) { return ::fsync(fd); },
      [](int fd) { return ::close(fd); },
      [](const char* from, const char* to) { return ::rename(from, to); },
      [](const char* path) { return ::unlink(path); },
  };
  return calls;
}

int WriteWholeFile(const std::string& path, std::string_view bytes, const FileCalls& calls) {
  const auto slash = path.rfind('/');
  // Keeps the slash: "a/b.APP" gives "a/", a bare name gives "". Sharing the directory matters
  // because rename cannot cross file systems.
  const std::string dirPrefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);

  std::string temporary;
  int fd = -1;
  // Noted before the open, so that a signal ending the program at any
  // moment after it removes the file.
  for (int attempt = 0; attempt < kTemporaryNameTries && fd < 0; ++attempt) {
    temporary = TemporaryName(dirPrefix);
    NoteScratchFile(temporary);
    fd = calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Only a name already taken is worth another try; other errors would just repeat.
    if (fd < 0 && errno != EEXIST) {
      const int error = errno;
      NoteScratchFile("");
      return error;
    }
  }
  if (fd < 0) {
    NoteScratchFile("");
    return EEXIST;
  }

  // The error comes in by value, so a failing unlink cannot replace the errno being reported.
  auto discard = [&](int error) {
    calls.unlink(temporary.c_str());
    NoteScratchFile("");
    return error;
  };
  if (!WriteAll(calls, fd, bytes)) {
    const int error = errno;
    calls.close(fd);
    return discard(error);
  }
  // On disk before it takes the name, so a crash leaves the old file or the
  // whole new one. A file system without fsync (EINVAL) has nothing to flush.
  if (calls.fsync(fd) != 0 && errno != EINVAL) {
    const int error = errno;
    calls.close(fd);
    return discard(error);
  }
  if (calls.close(fd) != 0) return discard(errno);
  // rename replaces whatever holds the name, a symbolic link included,
  // without following it.
  if (calls.rename(temporary.c_str(), path.c_str()) != 0) return discard(errno);
  NoteScratchFile("");
  return 0;
}

std::string SaveFailureMessage(int error) {
  // Creating a file in a directory can miss only the directory itself.
  if (error == ENOENT) return "Could not save: the directory was deleted";
  // Each reason is nine characters; with the 32 before it the message is 41, the width of the box
  // that shows it.
  std::string_view reason;
  switch (error) {
    case ENOSPC:
    case EDQUOT: reason = "disk full"; break;
    case EROFS: reason = "read-only"; break;
    case EACCES:
    case EPERM: reason = "no access"; break;
    case ENAMETOOLONG: reason = "long name"; break;
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST: reason = "name used"; break;
    default: reason = "I/O error"; break;
  }
  return "Could not save the application: " + std::string(reason);
}

}  // namespace skw
