/*
 * Puts files into a directory under a free name, never replacing one already there.
 * MoveApplication renames, and turns to CopyInto when the file systems differ; CopyInto and
 * PlaceApplication share PlaceWritten, which fills a hidden file, syncs it and then renames it. An
 * empty path means failure with the reason in errno, which is why errno is saved around close and
 * unlink. FinishedApplications lists the files ready to be moved, and ApplicationName builds the
 * names they get.
 */
#include "server/application_mover.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>

namespace skw::serve {
namespace {

// Bounds the search for a free name: the plain one, then "-2" up to "-100".
constexpr int kNameTries = 100;
// What a reader answered is for the host's eyes only.
constexpr mode_t kApplicationMode = 0600;

// Compares ASCII ranges itself, so the result does not depend on the locale.
bool SafeChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_';
}

// `name` with "-n" before its extension.
std::string Numbered(const std::string& name, int n) {
  // The first try is the plain name. For n = 2, "AB-ART.APP" becomes "AB-ART-2.APP"; a name with
  // no dot, or only a leading one, gets "-2" at its end.
  if (n == 1) return name;
  const auto dot = name.rfind('.');
  const std::string tail = "-" + std::to_string(n);
  return dot == std::string::npos || dot == 0 ? name + tail : name.substr(0, dot) + tail + name.substr(dot);
}

// The kernel tests for the target and renames in one step, failing with EEXIST if the name is
// taken. A separate test beforehand would let another process take the name in between.
int RenameNoReplace(const std::string& from, const std::string& to) {
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

bool CopyAll(int in, int out) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    // write may take fewer bytes than it was given, so it is repeated from `done` until the whole
    // block is out.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return false;
      done += w;
    }
  }
}

bool WriteAll(int out, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t w = write(out, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return false;
    done += static_cast<std::size_t>(w);
  }
  return true;
}

// A hidden file of the directory that `fill` writes, on disk before it
// takes a name, so that the directory never holds half an application.
template <typename Fill>
std::string PlaceWritten(const std::string& directory, const std::string& name, Fill fill) {
  // The number only makes a clash unlikely; O_EXCL below makes open fail on an existing file
  // rather than write into it.
  static std::mt19937_64 random{std::random_device{}()};
  const std::string temporary = directory + "/.incoming-" + std::to_string(random()) + ".tmp";
  const int out =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kApplicationMode);
  if (out < 0) return "";
  // The umask can take bits away from the mode given to open, so fchmod sets it exactly. fsync
  // comes before the rename, so that the final name does not reach the disk ahead of the contents.
  const bool written = fchmod(out, kApplicationMode) == 0 && fill(out) && fsync(out) == 0;
  int error = errno;
  if (close(out) != 0 && written) error = errno;
  std::string placed;
  if (written) {
    for (int n = 1; n <= kNameTries && placed.empty(); ++n) {
      const std::string to = directory + "/" + Numbered(name, n);
      // Only a taken name is worth another number; any other error would come back for each of
      // them.
      if (RenameNoReplace(temporary, to) == 0) placed = to;
      else if (errno != EEXIST) break;
    }
    error = errno;
  }
  if (placed.empty()) {
    unlink(temporary.c_str());
    // unlink may have changed errno, and the caller reports the cause of the failure, not of the
    // cleanup.
    errno = error;
  }
  return placed;
}

// Across file systems: a copy, placed as a new file is.
std::string CopyInto(const std::string& from, const std::string& directory, const std::string& name) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return "";
  const std::string placed = PlaceWritten(directory, name, [in](int out) { return CopyAll(in, out); });
  const int error = errno;
  close(in);
  if (placed.empty()) {
    errno = error;
    return "";
  }
  // The source goes only once the copy has its final name, so a failure before that leaves the
  // original in place.
  unlink(from.c_str());
  return placed;
}

}  // namespace

bool IsProgramScratch(std::string_view fileName) {
  constexpr std::string_view prefix = ".SKW3-", suffix = ".TMP";
  // The length test comes first: it keeps prefix and suffix from overlapping and the last substr
  // from starting out of range. The shortest match is ".SKW3-.TMP", 10 characters.
  return fileName.size() >= prefix.size() + suffix.size() && fileName.substr(0, prefix.size()) == prefix &&
         fileName.substr(fileName.size() - suffix.size()) == suffix;
}

std::string ApplicationName(std::time_t sent, std::string_view session, std::string_view fileName) {
  std::tm utc{};
  gmtime_r(&sent, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  // Works byte by byte, so a letter of two UTF-8 bytes becomes two underscores. A "/" is replaced
  // too, so the file's name cannot add a directory part. The session is used as given.
  std::string safe(fileName);
  for (char& c : safe)
    if (!SafeChar(c)) c = '_';
  return std::string(stamp) + "-" + std::string(session) + "-" + safe;
}

std::string MoveApplication(const std::string& from, const std::string& directory, const std::string& name) {
  // Opened, not followed, so that what is checked and made private is the file itself.
  const int fd = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return "";
  struct stat st {};
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; the FIFO then fails this
  // test like a directory does.
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // Made private before the rename, so it never appears in the target directory with a wider mode.
  const bool madePrivate = regular && fchmod(fd, kApplicationMode) == 0;
  const int error = errno;
  close(fd);
  if (!madePrivate) {
    // A file that is not regular sets no errno of its own, so EINVAL stands for it.
    errno = regular ? error : EINVAL;
    return "";
  }
  for (int n = 1; n <= kNameTries; ++n) {
    const std::string to = directory + "/" + Numbered(name, n);
    if (RenameNoReplace(from, to) == 0) return to;
    // Gets the plain name, as PlaceWritten does its own numbering in the target directory.
    if (errno == EXDEV) return CopyInto(from, directory, name);
    if (errno != EEXIST) return "";
  }
  errno = EEXIST;
  return "";
}

std::string PlaceApplication(std::string_view bytes, const std::string& directory, const std::string& name) {
  return PlaceWritten(directory, name, [bytes](int out) { return WriteAll(out, bytes); });
}

std::optional<std::vector<std::string>> FinishedApplications(const std::string& directory) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), closedir);
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  // readdir returns null both at the end and on an error, and only errno tells them apart. It is
  // cleared here and again after lstat, which may set it for a file that has just gone.
  errno = 0;
  while (const dirent* entry = readdir(dir.get())) {
    if (IsProgramScratch(entry->d_name)) continue;
    // lstat does not follow links, so a symbolic link is not listed even when it points to a
    // regular file.
    struct stat st {};
    if (lstat((directory + "/" + entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      names.push_back(entry->d_name);
    errno = 0;
  }
  if (errno != 0) return std::nullopt;
  return names;
}

}  // namespace skw::serve
