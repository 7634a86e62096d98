#include "server/reader_server.h"

#include <signal.h>

#include <cstdio>

#include "server/http_connection.h"
#include "server/reader_session.h"

namespace skw::serve {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
// How long a stopping server waits for the pages to answer its goodbye
// once every program has ended.
constexpr auto kGoodbyeWait = std::chrono::seconds(1);
// After a failed accept (out of descriptors and the like), the listener
// waits this long before it tries again rather than spin.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
// Connections from one address that are not sessions, each of which may
// wait for its request a while: a page with its files takes a few.
constexpr int kWaitingPerAddress = 32;
}  // namespace

ReaderServer::ReaderServer(asio::io_context& io, Options options)
    : io_(io),
      options_(std::move(options)),
      acceptor_(io),
      signals_(io, SIGTERM, SIGINT),
      lastCall_(io),
      acceptPause_(io),
      applications_(io, options_.applications) {}

ReaderServer::~ReaderServer() = default;

bool ReaderServer::Start() {
  boost::system::error_code ec;
  const auto address = asio::ip::make_address(options_.listenHost, ec);
  if (ec) {
    std::fprintf(stderr, "skwserve: not an address to listen on: %s\n", options_.listenHost.c_str());
    return false;
  }
  listening_ = address;
  const tcp::endpoint endpoint(address, options_.listenPort);
  acceptor_.open(endpoint.protocol(), ec);
  if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    std::fprintf(stderr, "skwserve: cannot listen on %s:%u: %s\n", options_.listenHost.c_str(),
                 options_.listenPort, ec.message().c_str());
    return false;
  }
  if (!applications_.Start())
    std::fprintf(stderr, "skwserve: no file watch; applications are collected when each session ends\n");
  signals_.async_wait([this](boost::system::error_code error, int) {
    if (!error) Stop();
  });
  const tcp::endpoint local = acceptor_.local_endpoint();
  const std::string host =
      local.address().is_v6() ? "[" + local.address().to_string() + "]" : local.address().to_string();
  std::fprintf(stderr, "skwserve: listening on http://%s:%u/\n", host.c_str(), local.port());
  Accept();
  return true;
}

void ReaderServer::Accept() {
  acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
    if (stopping_) return;
    if (!ec) {
      std::make_shared<HttpConnection>(std::move(socket), *this)->Start();
      Accept();
      return;
    }
    acceptPause_.expires_after(kAcceptPause);
    acceptPause_.async_wait([this](boost::system::error_code error) {
      if (!error && !stopping_) Accept();
    });
  });
}

std::unique_ptr<ReaderServer::WaitingPlace> ReaderServer::EnterWaiting(const std::string& address) {
  int& count = (*waiting_)[address];
  // Behind a proxy every reader has its address: no limit there.
  if (options_.perAddress > 0 && count >= kWaitingPerAddress) return nullptr;
  ++count;
  return std::make_unique<WaitingPlace>(waiting_, address);
}

ReaderServer::WaitingPlace::~WaitingPlace() {
  if (const auto it = counts_->find(address_); it != counts_->end() && --it->second <= 0) counts_->erase(it);
}

Admission ReaderServer::Check(const std::string& address) const {
  if (stopping_) return Admission::Stopping;
  if (static_cast<int>(sessions_.size()) >= options_.maxSessions) return Admission::Full;
  if (options_.perAddress > 0) {
    const auto it = perAddress_.find(address);
    if (it != perAddress_.end() && it->second >= options_.perAddress) return Admission::AddressBusy;
  }
  return Admission::Welcome;
}

Admission ReaderServer::Admit(const std::string& address, const std::shared_ptr<ReaderSession>& session) {
  const Admission admission = Check(address);
  if (admission != Admission::Welcome) return admission;
  sessions_[session.get()] = session;
  ++perAddress_[address];
  return admission;
}

void ReaderServer::Forget(const ReaderSession* session, const std::string& address) {
  if (sessions_.erase(session) == 0) return;
  if (const auto it = perAddress_.find(address); it != perAddress_.end() && --it->second <= 0)
    perAddress_.erase(it);
  if (stopping_) StopWhenEmpty();
}

void ReaderServer::Stop() {
  if (stopping_) return;
  stopping_ = true;
  std::fprintf(stderr, "skwserve: stopping, ending %zu sessions\n", sessions_.size());
  boost::system::error_code ec;
  acceptor_.close(ec);
  acceptPause_.cancel();
  // End() may forget a session at once; walk a copy.
  const auto sessions = sessions_;
  for (const auto& [key, session] : sessions) session->End(EndReason::ServerStopping);
  StopWhenEmpty();
}

void ReaderServer::StopWhenEmpty() {
  if (!sessions_.empty()) return;
  applications_.Stop();
  // The pages' goodbyes (close frames) get a moment, then the loop ends
  // whatever connections are left.
  lastCall_.expires_after(kGoodbyeWait);
  lastCall_.async_wait([this](boost::system::error_code) { io_.stop(); });
}

}  // namespace skw::serve
