// The book of sessions: who may open one now (the server's room, each
// address's share), the connections that are not sessions yet, and the end
// of every session when the server stops. It knows sessions only as things
// that can be asked to end; the network and the programs are theirs.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/protocol.h"

namespace skw::serve {

enum class Admission { Welcome, Full, AddressBusy, Stopping };
// What a reader not let in is told (Welcome has no word).
Ending EndingOf(Admission admission);

// What one reader's connections are counted under: its IPv4 address, or the
// /64 of its IPv6 address (one home connection's share of addresses).
std::string AddressKey(const std::string& address);

// Connections that are not sessions yet the server holds at most, from
// the descriptors it may have: each session takes three, and what is left
// is shared with the moves of applications and the log, so that no flood
// of requests can take the descriptors the sessions need.
int WaitingCeiling(long descriptors, int maxSessions);

// What the book holds of a session.
class Booked {
 public:
  // The server is stopping: end, and be forgotten when done.
  virtual void EndForStop() = 0;
  virtual ~Booked() = default;
};

class SessionBook {
 public:
  // `perAddress` 0: no share per address (behind a proxy every reader has
  // its address); `waitingCeiling`: connections not sessions yet, in all.
  SessionBook(int maxSessions, int perAddress, int waitingCeiling);

  // Whether another reader can be let in now (a page asks before it loads).
  Admission Check(const std::string& address) const;
  // Checks and, when welcome, books the session in.
  Admission Admit(const std::string& address, std::shared_ptr<Booked> session);
  // A session that has ended entirely (program gone, directory removed).
  void Forget(const Booked* session);
  std::size_t Sessions() const { return sessions_.size(); }

  // A connection that is not a session (yet) holds a place among those of
  // its address while it lives (the count outlives the book, as a
  // connection may); null when the address, or the server, may have no more.
  class WaitingPlace;
  std::unique_ptr<WaitingPlace> EnterWaiting(const std::string& address);

  // No one is let in from now on, every session is asked to end, and
  // `whenEmpty` runs once the last is forgotten.
  void StopAll(std::function<void()> whenEmpty);

 private:
  struct Entry {
    std::shared_ptr<Booked> session;
    std::string address;
  };
  using Counts = std::map<std::string, int>;

  int maxSessions_, perAddress_, waitingCeiling_;
  std::map<const Booked*, Entry> sessions_;
  Counts booked_;
  // Per address key, and in all under "".
  std::shared_ptr<Counts> waiting_ = std::make_shared<Counts>();
  bool stopping_ = false;
  std::function<void()> whenEmpty_;
};

class SessionBook::WaitingPlace {
 public:
  WaitingPlace(std::shared_ptr<Counts> counts, std::string address)
      : counts_(std::move(counts)), address_(std::move(address)) {}
  ~WaitingPlace();
  WaitingPlace(const WaitingPlace&) = delete;
  WaitingPlace& operator=(const WaitingPlace&) = delete;

 private:
  std::shared_ptr<Counts> counts_;
  std::string address_;
};

}  // namespace skw::serve
