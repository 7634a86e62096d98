// Where the sessions' private directories live: one directory of this
// server's under $TMPDIR ("skwserve-<pid>-XXXXXX"), locked for as long as
// the server runs, with a directory per session inside. A session's
// directory goes once its applications are collected; one that cannot be
// emptied or removed (out of descriptors, say) is tried again every second.
// At start, the directories of servers that no longer run (their lock free:
// a SIGKILL, a crash) are collected and removed; never a running server's.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <map>
#include <optional>
#include <string>

#include "server/application_keeper.h"
#include "server/reader_program.h"

namespace skw::serve {

class SessionDirectories {
 public:
  SessionDirectories(boost::asio::io_context& io, ApplicationKeeper& keeper);
  ~SessionDirectories();

  // Sweeps what servers no longer running left, then makes this server's
  // directory; false with a message when it cannot.
  bool Start();
  // A directory for the session `id`; none with errno set when it cannot be made.
  std::optional<SessionDirectory> Make(const std::string& id);
  // The session is over: its last applications collected (for `address`),
  // then its directory removed, now or later.
  void Finish(const SessionDirectory& dir, const std::string& id, const std::string& address);
  // At the server's end: this server's directory goes, unless something
  // is left in it for the next start.
  void Close();

 private:
  // Collected and removed: whether it is gone.
  bool Clear(const std::string& root, const std::string& id, const std::string& address);
  void Sweep(const std::string& base);
  void RetryLater();

  ApplicationKeeper& keeper_;
  boost::asio::steady_timer retry_;
  std::string root_;
  int lock_ = -1;
  std::map<std::string, std::string> leftBehind_;  // root -> session id
  bool retrying_ = false;
};

}  // namespace skw::serve
