/*
 * Accepts connections one at a time and gives each to an HttpConnection that keeps itself alive.
 * Open comes before Run, which starts a chain where each accept begins the next. The handlers hold
 * a plain pointer, so the Listener must outlive them, even after Close.
 */
#include "server/listener.h"

#include <cstdio>
#include <memory>

#include "server/http_connection.h"

namespace skw::serve {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
// After a failed accept the listener waits this long before it tries again.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
}  // namespace

Listener::Listener(asio::io_context& io, Services& services)
    : services_(services), acceptor_(io), pause_(io) {}

bool Listener::Open(const tcp::endpoint& endpoint) {
  boost::system::error_code ec;
  acceptor_.open(endpoint.protocol(), ec);
  // Must precede bind: it lets a restarted server take the port while old connections linger in
  // TIME_WAIT.
  if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    std::fprintf(stderr, "skwserve: cannot listen on %s:%u: %s\n", endpoint.address().to_string().c_str(),
                 endpoint.port(), ec.message().c_str());
    return false;
  }
  return true;
}

// With port 0 asked for, this tells the port the system chose.
tcp::endpoint Listener::Local() const {
  boost::system::error_code ec;
  return acceptor_.local_endpoint(ec);
}

void Listener::Run() { Accept(); }

void Listener::Close() {
  // A handler already queued when the acceptor closes can still report success, so it checks this
  // flag.
  closed_ = true;
  boost::system::error_code ec;
  acceptor_.close(ec);
  pause_.cancel();
}

void Listener::Accept() {
  acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
    if (closed_) return;
    if (!ec) {
      std::make_shared<HttpConnection>(std::move(socket), services_)->Start();
      Accept();
      return;
    }
    pause_.expires_after(kAcceptPause);
    pause_.async_wait([this](boost::system::error_code error) {
      if (!error && !closed_) Accept();
    });
  });
}

}  // namespace skw::serve
