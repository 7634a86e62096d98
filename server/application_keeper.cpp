/*
 * Limits, names and delivers applications. Collect takes finished files out of a session's
 * directory and Take is handed the bytes; both ask Room before they add a time to taken_, then try
 * the applications directory and, if that fails, the undelivered one. DeliverKept moves on what
 * the second directory holds. reported_ lasts from one Collect to the next, so a file that could
 * not be moved is neither logged nor counted against the limit again.
 */
#include "server/application_keeper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "server/application_mover.h"

namespace skw::serve {
namespace {
// The window slides with each application rather than restarting on the hour.
constexpr auto kWindow = std::chrono::hours(1);

// `path` and what it lies in, for this account's eyes only where made.
void MakePrivateDirectory(const std::string& path) {
  // An existing directory is no error to create_directories, so its mode is set again too. A
  // failure to create is not reported here: the move or write that follows fails and leaves its
  // own errno.
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (!ec) std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
}
}  // namespace

ApplicationKeeper::ApplicationKeeper(std::string applications, std::string undelivered, int perHour,
                                     bool perAddress)
    : applications_(std::move(applications)),
      undelivered_(std::move(undelivered)),
      perHour_(perHour),
      perAddress_(perAddress) {}

// Only asks, without recording anything: the caller adds `now` to taken_ once all its checks have
// passed. With perHour_ 3 and times 10:00, 10:20 and 10:40, another is refused at 10:59 but has
// room at 11:00, when the first is exactly an hour old and dropped.
bool ApplicationKeeper::Room(const std::string& who, Clock::time_point now) {
  // What is over an hour old is forgotten, for everyone.
  for (auto it = taken_.begin(); it != taken_.end();) {
    // Times are added at the back as they come, so the oldest is in front and the loop can stop at
    // the first one still inside the window.
    auto& times = it->second;
    while (!times.empty() && now - times.front() >= kWindow) times.pop_front();
    // An emptied entry is erased so that the map does not grow with every session and address ever
    // seen; erase returns the next iterator, which keeps the loop valid.
    it = times.empty() ? taken_.erase(it) : std::next(it);
  }
  const auto it = taken_.find(who);
  return it == taken_.end() || static_cast<int>(it->second.size()) < perHour_;
}

void ApplicationKeeper::DeliverKept() {
  const auto names = FinishedApplications(undelivered_);
  if (!names) {
    // The undelivered directory is made only when first needed, so its absence just means nothing
    // was kept.
    if (errno != ENOENT)
      std::fprintf(stderr, "skwserve: cannot look into %s: %s\n", undelivered_.c_str(), std::strerror(errno));
    return;
  }
  int delivered = 0;
  for (const std::string& name : *names) {
    // The name already has its time and session from when the file was kept, so it is passed on
    // unchanged.
    if (MoveApplication(undelivered_ + "/" + name, applications_, name).empty()) {
      std::fprintf(stderr, "skwserve: an undelivered application %s/%s still cannot go to %s: %s\n",
                   undelivered_.c_str(), name.c_str(), applications_.c_str(), std::strerror(errno));
      // The file stays in the undelivered directory, where the next DeliverKept finds it again.
      continue;
    }
    ++delivered;
  }
  if (delivered > 0)
    std::fprintf(stderr, "skwserve: delivered %d application(s) kept from before to %s\n", delivered,
                 applications_.c_str());
}

Collection ApplicationKeeper::Collect(const std::string& home, std::string_view session,
                                      const std::string& address, Clock::time_point now) {
  Collection c;
  const auto names = FinishedApplications(home);
  if (!names) {
    c.unreadable = true;
    if (reported_.insert(home).second)
      std::fprintf(stderr, "skwserve: session %.*s: cannot look for applications in %s: %s\n",
                   static_cast<int>(session.size()), session.data(), home.c_str(), std::strerror(errno));
    return c;
  }
  // The directory can be read again, so a later failure is news and gets logged once more.
  reported_.erase(home);
  for (const std::string& file : *names) {
    const std::string from = home + "/" + file;
    const std::string name = ApplicationName(std::time(nullptr), session, file);
    // A file left at an earlier look was counted then.
    const bool counts = !address.empty() && reported_.count(from) == 0;
    // The prefix keeps session keys apart from the address keys that share taken_.
    const std::string byThisSession = "session " + std::string(session);
    // Both limits are asked before either is charged, so an application refused for its address
    // uses up nothing of its session's hour.
    if (counts && (!Room(byThisSession, now) || (perAddress_ && !Room(address, now)))) {
      unlink(from.c_str());
      ++c.refused;
      std::fprintf(stderr, "skwserve: session %.*s: refused an application past %d an hour\n",
                   static_cast<int>(session.size()), session.data(), perHour_);
      continue;
    }
    // Charged before the move, so an application that ends up kept or left has used its place in
    // the hour too.
    if (counts) {
      taken_[byThisSession].push_back(now);
      if (perAddress_) taken_[address].push_back(now);
    }
    if (!MoveApplication(from, applications_, name).empty()) {
      // The path is free again; a later file of the same name must count and be logged as a new
      // one.
      reported_.erase(from);
      ++c.delivered;
      continue;
    }
    // Saved because making the directory and the second move can overwrite errno, and the log
    // gives the reason for each failure.
    const int error = errno;
    MakePrivateDirectory(undelivered_);
    if (const std::string kept = MoveApplication(from, undelivered_, name); !kept.empty()) {
      reported_.erase(from);
      ++c.kept;
      std::fprintf(
          stderr,
          "skwserve: session %.*s: an application could not go to %s (%s); kept as %s until the next "
          "start\n",
          static_cast<int>(session.size()), session.data(), applications_.c_str(), std::strerror(error),
          kept.c_str());
      continue;
    }
    ++c.left;
    // An insert that adds nothing means an earlier look already logged this file: it counts as
    // left, but not as newly left.
    if (!reported_.insert(from).second) continue;
    ++c.newlyLeft;
    std::fprintf(
        stderr,
        "skwserve: session %.*s: an application could go neither to %s (%s) nor to %s (%s); left in %s\n",
        static_cast<int>(session.size()), session.data(), applications_.c_str(), std::strerror(error),
        undelivered_.c_str(), std::strerror(errno), home.c_str());
  }
  return c;
}

Taken ApplicationKeeper::Take(std::string_view bytes, std::string_view sender, std::string_view fileName,
                              const std::string& address, Clock::time_point now) {
  // With perAddress_ false nothing is counted here at all, as a sent application has no session
  // limit to fall under.
  if (perAddress_) {
    if (!Room(address, now)) {
      std::fprintf(stderr, "skwserve: %s: refused an application past %d an hour\n", address.c_str(),
                   perHour_);
      return Taken::Refused;
    }
    // Charged before the write, so an attempt that ends in Failed counts as well.
    taken_[address].push_back(now);
  }
  const std::string name = ApplicationName(std::time(nullptr), sender, fileName);
  if (!PlaceApplication(bytes, applications_, name).empty()) return Taken::Delivered;
  const int error = errno;
  MakePrivateDirectory(undelivered_);
  if (const std::string kept = PlaceApplication(bytes, undelivered_, name); !kept.empty()) {
    std::fprintf(stderr,
                 "skwserve: %s: an application could not go to %s (%s); kept as %s until the next start\n",
                 address.c_str(), applications_.c_str(), std::strerror(error), kept.c_str());
    return Taken::Kept;
  }
  std::fprintf(stderr, "skwserve: %s: an application could go neither to %s (%s) nor to %s (%s); not taken\n",
               address.c_str(), applications_.c_str(), std::strerror(error), undelivered_.c_str(),
               std::strerror(errno));
  return Taken::Failed;
}

}  // namespace skw::serve
