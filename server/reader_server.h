// skwserve's listener and its book of sessions: who may open one (the
// limits), and the clean end of all of them when the server is stopped.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <map>
#include <memory>
#include <string>

#include "server/application_watch.h"
#include "server/options.h"

namespace skw::serve {

class ReaderSession;

enum class Admission { Welcome, Full, AddressBusy, Stopping };

class ReaderServer {
 public:
  ReaderServer(boost::asio::io_context& io, Options options);
  ~ReaderServer();

  // Listens and prints where on stderr; false after a message when it cannot.
  bool Start();

  const Options& Settings() const { return options_; }
  ApplicationWatch& Applications() { return applications_; }
  // The address listened on.
  const boost::asio::ip::address& Listening() const { return listening_; }

  // Whether another reader can be let in now (a page asks before it loads).
  Admission Check(const std::string& address) const;
  // Checks and, when welcome, counts the session in.
  Admission Admit(const std::string& address, const std::shared_ptr<ReaderSession>& session);
  // A session that has ended entirely (program gone, directory removed).
  void Forget(const ReaderSession* session, const std::string& address);
  // A connection that is not a session (yet) holds a place among those of
  // its address while it lives (the count outlives the server, as a
  // connection may); null when the address may have no more.
  class WaitingPlace;
  std::unique_ptr<WaitingPlace> EnterWaiting(const std::string& address);

 private:
  void Accept();
  void Stop();
  void StopWhenEmpty();

  boost::asio::io_context& io_;
  Options options_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::ip::address listening_;
  boost::asio::signal_set signals_;
  boost::asio::steady_timer lastCall_, acceptPause_;
  ApplicationWatch applications_;
  std::map<const ReaderSession*, std::shared_ptr<ReaderSession>> sessions_;
  std::map<std::string, int> perAddress_;
  std::shared_ptr<std::map<std::string, int>> waiting_ = std::make_shared<std::map<std::string, int>>();
  bool stopping_ = false;
};

class ReaderServer::WaitingPlace {
 public:
  WaitingPlace(std::shared_ptr<std::map<std::string, int>> counts, std::string address)
      : counts_(std::move(counts)), address_(std::move(address)) {}
  ~WaitingPlace();
  WaitingPlace(const WaitingPlace&) = delete;
  WaitingPlace& operator=(const WaitingPlace&) = delete;

 private:
  std::shared_ptr<std::map<std::string, int>> counts_;
  std::string address_;
};

}  // namespace skw::serve
