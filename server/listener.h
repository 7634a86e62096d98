// The listening socket: each connection it accepts becomes an
// HttpConnection; a failed accept (out of descriptors and the like) waits a
// moment rather than spin.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

namespace skw::serve {

struct Services;

class Listener {
 public:
  Listener(boost::asio::io_context& io, Services& services);
  // Listens on `endpoint`; false after a message on stderr when it cannot.
  bool Open(const boost::asio::ip::tcp::endpoint& endpoint);
  boost::asio::ip::tcp::endpoint Local() const;
  // Accepts connections until Close().
  void Run();
  void Close();

 private:
  void Accept();

  Services& services_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer pause_;
  bool closed_ = false;
};

}  // namespace skw::serve
