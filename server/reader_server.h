// skwserve: its listener and its book of sessions, the sessions'
// directories and applications, and the clean end of all of them when the
// server is stopped (SIGTERM, SIGINT, SIGHUP or SIGQUIT).
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/application_keeper.h"
#include "server/application_watch.h"
#include "server/listener.h"
#include "server/options.h"
#include "server/services.h"
#include "server/session_book.h"
#include "server/session_directories.h"
#include "server/session_log.h"
#include "server/web_folder.h"

namespace skw::serve {

class ReaderServer {
 public:
  ReaderServer(boost::asio::io_context& io, Options options);

  // Reads the web page's folder, listens (and prints where on stderr), becomes --user, sweeps what
  // servers no longer running left, sends on what could not be delivered
  // before; false after a message when it cannot start.
  bool Start();

 private:
  void Stop();

  boost::asio::io_context& io_;
  Options options_;
  SessionBook book_;
  RefusalTally refusals_;
  ApplicationWatch watch_;
  ApplicationKeeper keeper_;
  SessionDirectories directories_;
  std::optional<WebFolder> web_;
  Services services_;
  Listener listener_;
  boost::asio::signal_set signals_;
  boost::asio::steady_timer lastCall_;
};

}  // namespace skw::serve
