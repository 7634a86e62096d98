// What every connection and session of one server shares: its settings,
// the address it listens on, its book of sessions, its tally of readers
// turned away, and what becomes of the sessions' directories and
// applications.
#pragma once

#include <boost/asio/ip/address.hpp>

#include "server/application_keeper.h"
#include "server/application_watch.h"
#include "server/options.h"
#include "server/reader_program.h"
#include "server/session_book.h"
#include "server/session_directories.h"
#include "server/session_log.h"
#include "server/web_folder.h"

namespace skw::serve {

struct Services {
  const Options& options;
  boost::asio::ip::address listening;
  SessionBook& book;
  RefusalTally& refusals;
  ApplicationWatch& watch;
  ApplicationKeeper& keeper;
  SessionDirectories& directories;
  const WebFolder* web = nullptr;  // the web page's folder; null with the terminal reader
};

}  // namespace skw::serve
