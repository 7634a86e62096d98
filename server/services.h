// What every connection and session of one server shares: its settings,
// the address it listens on, its book of sessions and its collector of
// applications.
#pragma once

#include <boost/asio/ip/address.hpp>

#include "server/application_watch.h"
#include "server/options.h"
#include "server/session_book.h"

namespace skw::serve {

struct Services {
  const Options& options;
  boost::asio::ip::address listening;
  SessionBook& book;
  ApplicationWatch& applications;
};

}  // namespace skw::serve
