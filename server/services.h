// What every connection and session of one server shares: its settings,
// the address it listens on, its book of sessions, its tally of readers
// turned away and its collector of applications.
#pragma once

#include <boost/asio/ip/address.hpp>

#include "server/application_watch.h"
#include "server/options.h"
#include "server/session_book.h"
#include "server/session_log.h"

namespace skw::serve {

struct Services {
  const Options& options;
  boost::asio::ip::address listening;
  SessionBook& book;
  RefusalTally& refusals;
  ApplicationWatch& applications;
};

}  // namespace skw::serve
