/*
 * Runs a session's callback when its directory gets a new file, from inotify events where a watch
 * could be set and from a timer for the rest. Start opens the inotify descriptor and belongs
 * before Add, since an Add made earlier finds no descriptor and leaves its directory to the timer.
 * Read and Poll each rearm themselves and share byHome_, which a callback may change while they
 * run. Stop ends both loops.
 */
#include "server/application_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "server/application_mover.h"

namespace skw::serve {
namespace {
// How often a directory without a watch is looked at: well within the time
// a reader takes to fill in another form.
constexpr auto kPollPeriod = std::chrono::milliseconds(250);
}  // namespace

ApplicationWatch::ApplicationWatch(boost::asio::io_context& io) : events_(io), poll_(io) {}

void ApplicationWatch::Start() {
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "skwserve: no file watch (%s); applications are looked for every %lld ms\n",
                 std::strerror(errno), static_cast<long long>(kPollPeriod.count()));
    return;
  }
  events_.assign(fd);
  Read();
}

void ApplicationWatch::Add(const std::string& home, const std::string& session, std::function<void()> look) {
  Watched w{-1, std::move(look)};
  if (events_.is_open()) {
    // A finished file arrives by rename (IN_MOVED_TO) or, written in place, closes.
    w.wd =
        inotify_add_watch(events_.native_handle(), home.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR);
    if (w.wd < 0)
      std::fprintf(
          stderr, "skwserve: session %s: no file watch (%s); its applications are looked for every %lld ms\n",
          session.c_str(), std::strerror(errno), static_cast<long long>(kPollPeriod.count()));
  }
  const bool polled = w.wd < 0;
  byHome_[home] = std::move(w);
  // polling_ stays true while the callbacks run, so an Add from inside one starts no second timer
  // chain; the Poll that follows them counts the new entry.
  if (polled && !polling_) Poll();
}

void ApplicationWatch::Remove(const std::string& home) {
  const auto it = byHome_.find(home);
  if (it == byHome_.end()) return;
  if (it->second.wd >= 0) inotify_rm_watch(events_.native_handle(), it->second.wd);
  byHome_.erase(it);
}

void ApplicationWatch::Stop() {
  stopped_ = true;
  boost::system::error_code ec;
  events_.close(ec);
  poll_.cancel();
  byHome_.clear();
}

void ApplicationWatch::Poll() {
  polling_ = false;
  bool any = false;
  for (const auto& [home, w] : byHome_) any = any || w.wd < 0;
  // With nothing left to poll the chain ends here, and the next Add that needs it starts it again.
  if (!any || stopped_) return;
  polling_ = true;
  poll_.expires_after(kPollPeriod);
  poll_.async_wait([this](boost::system::error_code ec) {
    if (ec) return;
    // A look may end its session, and so remove it: call from a copy.
    std::vector<std::function<void()>> looks;
    for (const auto& [home, w] : byHome_)
      if (w.wd < 0) looks.push_back(w.look);
    for (const auto& look : looks) look();
    Poll();
  });
}

void ApplicationWatch::LookAll() {
  std::vector<std::function<void()>> looks;
  for (const auto& [home, w] : byHome_) looks.push_back(w.look);
  for (const auto& look : looks) look();
}

void ApplicationWatch::Read() {
  events_.async_read_some(boost::asio::buffer(buffer_), [this](boost::system::error_code ec, std::size_t n) {
    if (ec) return;
    std::vector<std::function<void()>> looks;
    bool overflowed = false;
    // Each event is a 16-byte header followed by event->len bytes of name, so after a len of 16
    // the next event begins 32 bytes on.
    for (std::size_t at = 0; at + sizeof(inotify_event) <= n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer_.data() + at);
      at += sizeof(inotify_event) + event->len;
      // Events were lost: everyone looks.
      if (event->mask & IN_Q_OVERFLOW) overflowed = true;
      // Events without a name tell of no file. Among them are the overflow event, whose wd of -1
      // would match the polled entries, and the one the kernel sends after inotify_rm_watch.
      if (event->len == 0 || IsProgramScratch(event->name)) continue;
      for (const auto& [home, w] : byHome_)
        if (w.wd == event->wd) looks.push_back(w.look);
    }
    if (overflowed) LookAll();
    for (const auto& look : looks) look();
    Read();
  });
}

}  // namespace skw::serve
