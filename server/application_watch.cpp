/*
 * Watches the session directories through one inotify descriptor and moves files out as they are
 * finished. Start opens the descriptor and begins a chain of reads, each started by the handler of
 * the one before. Add ties a watch number to a home and its session; an event looks that number up
 * and has the whole home collected, not just the file it names.
 */
#include "server/application_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>

#include "server/application_mover.h"

namespace skw::serve {

ApplicationWatch::ApplicationWatch(boost::asio::io_context& io, std::string applications)
    : events_(io), applications_(std::move(applications)) {}

bool ApplicationWatch::Start() {
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return false;
  events_.assign(fd);
  Read();
  return true;
}

void ApplicationWatch::Add(const std::string& home, const std::string& session) {
  if (!events_.is_open()) return;
  // A finished file arrives by rename (IN_MOVED_TO) or, written in place, closes.
  const int wd =
      inotify_add_watch(events_.native_handle(), home.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR);
  if (wd >= 0) byWatch_[wd] = {home, session};
}

void ApplicationWatch::Remove(const std::string& home) {
  for (auto it = byWatch_.begin(); it != byWatch_.end(); ++it) {
    if (it->second.home != home) continue;
    inotify_rm_watch(events_.native_handle(), it->first);
    CollectApplications(home, applications_, it->second.session);
    // Events still queued for this watch find no entry from here on, and Read skips them.
    byWatch_.erase(it);
    return;
  }
}

void ApplicationWatch::Stop() {
  boost::system::error_code ec;
  events_.close(ec);
  byWatch_.clear();
}

void ApplicationWatch::Read() {
  events_.async_read_some(boost::asio::buffer(buffer_), [this](boost::system::error_code ec, std::size_t n) {
    // Closing the descriptor in Stop completes the pending read with an error, which ends the
    // chain here.
    if (ec) return;
    for (std::size_t at = 0; at + sizeof(inotify_event) <= n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer_.data() + at);
      // Records vary in size: `len` bytes of name follow the fixed header.
      at += sizeof(inotify_event) + event->len;
      const auto it = byWatch_.find(event->wd);
      if (it == byWatch_.end() || event->len == 0 || IsProgramScratch(event->name)) continue;
      if (CollectApplications(it->second.home, applications_, it->second.session) > 0)
        std::fprintf(stderr, "skwserve: an application of session %s could not be moved to %s\n",
                     it->second.session.c_str(), applications_.c_str());
    }
    Read();
  });
}

}  // namespace skw::serve
