// The server's log on stderr: one line when a session starts and one when it
// ends (time, the reader's address, the session, how it ended), and readers
// turned away in summary, a line per address a minute. Nothing a reader
// types is ever logged.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <map>
#include <string>
#include <string_view>

namespace skw::serve {

void LogSession(std::string_view address, std::string_view session, std::string_view what);

// Readers turned away, counted per address and word, written out once a
// minute (and at the end), so that a flood of them is a few lines.
class RefusalTally {
 public:
  explicit RefusalTally(boost::asio::io_context& io);
  void Count(const std::string& address, std::string_view word);
  // Writes what is counted and stops counting time.
  void Flush();

 private:
  boost::asio::steady_timer minute_;
  std::map<std::string, std::map<std::string, long>, std::less<>> counts_;
  bool timing_ = false;
};

}  // namespace skw::serve
