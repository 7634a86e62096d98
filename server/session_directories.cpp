/*
 * Gives each session a directory under one locked root and removes it once its applications are
 * collected. Start sweeps the roots whose lock can be taken, then makes and locks its own, which
 * Make needs. Finish and the sweep both collect before they remove, so a collection that is not
 * Clean leaves the directory in place. What Finish cannot clear goes into leftBehind_, which the
 * timer and Close work through again. Between servers the lock file is the sign: held means
 * running, free means left behind.
 */
#include "server/session_directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace skw::serve {
namespace {

constexpr std::string_view kPrefix = "skwserve-";
constexpr const char* kLock = "/lock";
constexpr auto kRetryPeriod = std::chrono::seconds(1);

std::string TmpBase() {
  const char* base = std::getenv("TMPDIR");
  // Absolute: the program runs in a directory of its own and is given this.
  std::error_code ec;
  const std::filesystem::path where = std::filesystem::absolute(base && *base ? base : "/tmp", ec);
  return ec ? "" : where.lexically_normal().string();
}

// The names in `dir` that are directories of our own (no link followed).
std::vector<std::string> OwnDirectories(const std::string& dir) {
  // The list is complete before the caller acts on it, so entries can be removed without
  // disturbing a readdir still under way.
  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d) return names;
  while (const dirent* e = readdir(d.get())) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (lstat((dir + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid())
      names.push_back(name);
  }
  return names;
}

// Leaves the reason in errno for the callers' messages. A path that is already gone counts as
// removed.
bool RemoveAll(const std::string& path) {
  std::error_code ec;  // remove_all follows no symbolic link out of the directory
  std::filesystem::remove_all(path, ec);
  if (ec) {
    errno = ec.value();
    return false;
  }
  return true;
}

}  // namespace

SessionDirectories::SessionDirectories(boost::asio::io_context& io, ApplicationKeeper& keeper)
    : keeper_(keeper), retry_(io) {}

SessionDirectories::~SessionDirectories() {
  if (lock_ >= 0) close(lock_);
}

bool SessionDirectories::Start() {
  const std::string base = TmpBase();
  if (base.empty()) {
    std::fprintf(stderr, "skwserve: no directory for the sessions: %s\n", std::strerror(errno));
    return false;
  }
  Sweep(base);
  // mkdtemp writes over the six X's, hence the writable, null-terminated copy. Process 4321 gets
  // skwserve-4321- and six characters, a name Sweep knows by its prefix.
  std::string pattern = base + "/" + std::string(kPrefix) + std::to_string(getpid()) + "-XXXXXX";
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  if (!mkdtemp(path.data())) {
    std::fprintf(stderr, "skwserve: cannot make a directory in %s: %s\n", base.c_str(), std::strerror(errno));
    return false;
  }
  root_ = path.data();
  // O_CLOEXEC keeps the lock from programs started later: flock belongs to the open file, so a
  // descriptor left in a child would hold it after the server has died.
  lock_ = open((root_ + kLock).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_ < 0 || flock(lock_, LOCK_EX | LOCK_NB) != 0) {
    std::fprintf(stderr, "skwserve: cannot lock %s: %s\n", root_.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

void SessionDirectories::Sweep(const std::string& base) {
  for (const std::string& name : OwnDirectories(base)) {
    if (name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    const std::string root = base + "/" + name;
    // A running server holds its lock; one that is gone holds nothing.
    const int lock = open((root + kLock).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    // Without O_CREAT the open fails when there is no lock file, as in a root that another server
    // has made but whose lock file it has not created yet.
    if (lock < 0) continue;
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
      close(lock);
      continue;
    }
    int collected = 0, sessions = 0;
    bool all = true;
    for (const std::string& id : OwnDirectories(root)) {
      const Collection c = keeper_.Collect(root + "/" + id + "/home", id, "");
      collected += c.delivered + c.kept;
      ++sessions;
      // A session that stays clears `all`, and the root and lock file stay with it. With three
      // sessions and one not removed, the message counts three though two are gone.
      if (c.Clean() && RemoveAll(root + "/" + id)) continue;
      all = false;
    }
    if (all) {
      unlink((root + kLock).c_str());
      rmdir(root.c_str());
    }
    close(lock);
    std::fprintf(
        stderr,
        "skwserve: %s, left by a server no longer running: %d session(s), %d application(s) collected%s\n",
        root.c_str(), sessions, collected, all ? ", removed" : "; some of it is left for the next start");
  }
}

std::optional<SessionDirectory> SessionDirectories::Make(const std::string& id) {
  SessionDirectory dir{root_ + "/" + id};
  if (mkdir(dir.root.c_str(), 0700) != 0) return std::nullopt;
  if (mkdir(dir.Home().c_str(), 0700) != 0 || mkdir(dir.Tmp().c_str(), 0700) != 0) {
    // RemoveAll may overwrite errno, and the caller is promised the reason mkdir gave.
    const int error = errno;
    RemoveAll(dir.root);
    errno = error;
    return std::nullopt;
  }
  return dir;
}

bool SessionDirectories::Clear(const std::string& root, const std::string& id, const std::string& address) {
  if (!keeper_.Collect(root + "/home", id, address).Clean()) return false;
  if (RemoveAll(root)) return true;
  std::fprintf(stderr, "skwserve: session %s: cannot remove %s: %s\n", id.c_str(), root.c_str(),
               std::strerror(errno));
  return false;
}

void SessionDirectories::Finish(const SessionDirectory& dir, const std::string& id,
                                const std::string& address) {
  if (Clear(dir.root, id, address)) return;
  std::fprintf(stderr, "skwserve: session %s: its directory is kept and tried again every second\n",
               id.c_str());
  leftBehind_[dir.root] = id;
  RetryLater();
}

void SessionDirectories::RetryLater() {
  // One wait at a time: setting the expiry again would cancel the one pending.
  if (retrying_ || leftBehind_.empty()) return;
  retrying_ = true;
  retry_.expires_after(kRetryPeriod);
  retry_.async_wait([this](boost::system::error_code ec) {
    // Cleared first, or the RetryLater at the end would return without a new wait. A cancelled
    // wait, as from Close, ends the chain at the next line.
    retrying_ = false;
    if (ec) return;
    for (auto it = leftBehind_.begin(); it != leftBehind_.end();) {
      if (!Clear(it->first, it->second, "")) {
        ++it;
        continue;
      }
      std::fprintf(stderr, "skwserve: session %s: its directory is collected and removed now\n",
                   it->second.c_str());
      it = leftBehind_.erase(it);
    }
    RetryLater();
  });
}

void SessionDirectories::Close() {
  retry_.cancel();
  for (const auto& [root, id] : leftBehind_) Clear(root, id, "");
  if (root_.empty()) return;
  // Whatever sessions are still there stay, with the lock file, for the
  // next start to collect.
  unlink((root_ + kLock).c_str());
  // rmdir fails while a session's directory is left. The lock file is then made anew, since Sweep
  // skips a root without one, and left unlocked so that the next start can take it.
  if (rmdir(root_.c_str()) != 0) {
    const int fd = open((root_ + kLock).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) close(fd);
    std::fprintf(stderr, "skwserve: %s is left for the next start to collect\n", root_.c_str());
  }
  root_.clear();
}

}  // namespace skw::serve
