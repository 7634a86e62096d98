// skwserve: its listener and its book of sessions, the collector of
// applications, and the clean end of all of them when the server is stopped.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/application_watch.h"
#include "server/listener.h"
#include "server/options.h"
#include "server/services.h"
#include "server/session_book.h"

namespace skw::serve {

class ReaderServer {
 public:
  ReaderServer(boost::asio::io_context& io, Options options);

  // Listens and prints where on stderr; false after a message when it cannot.
  bool Start();

 private:
  void Stop();

  boost::asio::io_context& io_;
  Options options_;
  SessionBook book_;
  RefusalTally refusals_;
  ApplicationWatch applications_;
  Services services_;
  Listener listener_;
  boost::asio::signal_set signals_;
  boost::asio::steady_timer lastCall_;
};

}  // namespace skw::serve
