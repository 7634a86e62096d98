#include "screenshot/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace skw::shot {
namespace {

namespace fs = std::filesystem;

// What the signal handler removes: fixed buffers, each read only while its
// flag says it is whole.
char gTempPath[PATH_MAX];
volatile sig_atomic_t gTempNoted = 0;
char gFolderPath[PATH_MAX];
volatile sig_atomic_t gFolderNoted = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction gPrevious[std::size(kEndingSignals)];

// The names skwshot puts in the folder of a run of the viewer.
constexpr const char* kFolderNames[] = {"ANSI.DAT", "SCREEN"};

void OnEndingSignal(int sig) {
  if (gTempNoted) unlink(gTempPath);
  if (gFolderNoted) {
    char path[PATH_MAX + 16];
    for (const char* name : kFolderNames) {
      std::size_t n = 0;
      for (const char* p = gFolderPath; *p && n + 1 < sizeof path; ++p) path[n++] = *p;
      path[n++] = '/';
      for (const char* p = name; *p && n + 1 < sizeof path; ++p) path[n++] = *p;
      path[n] = '\0';
      unlink(path);
    }
    rmdir(gFolderPath);
  }
  // Then whatever was there before (the PC's own ending), or the default.
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] != sig) continue;
    const auto previous = gPrevious[i].sa_handler;
    if ((gPrevious[i].sa_flags & SA_SIGINFO) == 0 && previous != SIG_DFL && previous != SIG_IGN) {
      previous(sig);
      return;
    }
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

void InstallHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction sa {};
  sa.sa_handler = OnEndingSignal;
  sigemptyset(&sa.sa_mask);
  for (const int sig : kEndingSignals) sigaddset(&sa.sa_mask, sig);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    sigaction(kEndingSignals[i], &sa, &gPrevious[i]);
}

// Notes a path in a handler's buffer; false when it does not fit.
bool Note(char (&buffer)[PATH_MAX], volatile sig_atomic_t& noted, const std::string& path) {
  noted = 0;
  if (path.empty() || path.size() >= sizeof buffer) return path.empty();
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  InstallHandlers();
  noted = 1;
  return true;
}

// The file a write to `path` lands on: symlinks followed to their end, a
// dangling one naming the file to make.
std::string Target(const std::string& path, std::string& error) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
  const fs::path real = fs::canonical(path, ec);
  if (!ec) return real.string();
  fs::path at = path;
  for (int hops = 0; hops < 40; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return at.string();
    const fs::path link = fs::read_symlink(at, ec);
    if (ec) break;
    at = link.is_absolute() ? link : at.parent_path() / link;
  }
  error = path + ": " + std::strerror(ELOOP);
  return {};
}

// The temporary in the target's place. Swapped with the file there, which
// then goes, rather than renamed over it: ext4 (and others) write a file
// renamed over another out to the disk at once, the flush this file does
// without, and here that costs a fifth of a picture's run. Where there is
// no file yet, or the file system cannot swap, a rename.
bool PutInPlace(const std::string& temp, const std::string& target, std::string& error) {
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
    if (std::rename(temp.c_str(), target.c_str()) == 0) return true;
    error = std::strerror(errno);
    return false;
  }
  if (unlink(temp.c_str()) == 0) return true;
  // What was swapped out became something unlink leaves (a directory)
  // after the check: it goes back.
  renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
  error = "no longer a regular file";
  return false;
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
      // Written through: a device or a pipe keeps its name and kind.
      const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd < 0 || !(file_ = fdopen(fd, "wb"))) {
        error_ = path_ + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
      }
    } else {
      error_ =
          path_ + (S_ISDIR(st.st_mode) ? ": is a directory" : ": not a regular file, a device or a FIFO");
    }
    return;
  }
  target_ = Target(path, error_);
  if (target_.empty()) return;
  const fs::path p(target_);
  temp_ = (p.has_parent_path() ? p.parent_path().string() + "/" : std::string()) + "." +
          p.filename().string() + ".XXXXXX";
  // The handler must know the temporary before it exists.
  sigset_t ending, previous;
  sigemptyset(&ending);
  for (const int sig : kEndingSignals) sigaddset(&ending, sig);
  sigprocmask(SIG_BLOCK, &ending, &previous);
  const int fd = mkstemp(temp_.data());
  if (fd >= 0 && !Note(gTempPath, gTempNoted, temp_)) {
    unlink(temp_.c_str());
    close(fd);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    error_ = path_ + ": the name is too long";
    temp_.clear();
    return;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) {
    error_ = path_ + ": " + std::strerror(errno);
    temp_.clear();
    return;
  }
  // mkstemp makes the file private; a picture gets the usual mode.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  file_ = fdopen(fd, "wb");
  if (!file_) {
    error_ = path_ + ": " + std::strerror(errno);
    close(fd);
  }
}

OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
  if (!temp_.empty() && !committed_) {
    unlink(temp_.c_str());
    gTempNoted = 0;
  }
}

bool OutputFile::Commit(std::string& error) {
  // Taking the name makes the picture appear whole; it is not flushed to the
  // disk first (a picture is made again in milliseconds, and the flush would
  // cost more than the drawing).
  const bool flushed = std::fflush(file_) == 0;
  const int flushError = errno;
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (!flushed || closed != 0) {
    error = path_ + ": " + std::strerror(flushed ? errno : flushError);
    return false;
  }
  // Never over something that became other than a regular file meanwhile.
  struct stat st {};
  if (!temp_.empty() && lstat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = path_ + ": no longer a regular file";
    return false;
  }
  std::string why;
  if (!temp_.empty() && !PutInPlace(temp_, target_, why)) {
    error = path_ + ": " + why;
    return false;
  }
  committed_ = true;
  gTempNoted = 0;
  return true;
}

void RemoveOnSignal(const std::string& folder) { Note(gFolderPath, gFolderNoted, folder); }

}  // namespace skw::shot
