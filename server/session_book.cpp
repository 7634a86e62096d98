/*
 * Counts connections and sessions per address key, and lets a reader in or not by those counts.
 * EnterWaiting hands out a place whose destructor gives it back. Admit runs Check and files the
 * session under its pointer; Forget takes it out again by the address key stored then. After
 * StopAll, Check refuses everyone, and StopAll or Forget, whichever finds the book empty, runs the
 * callback.
 */
#include "server/session_book.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <utility>

namespace skw::serve {
namespace {

// Connections from one address that are not sessions, each of which may
// wait for its request a while: a page with its files takes a few.
constexpr int kWaitingPerAddress = 32;
// Descriptors kept back from any count: the listener, the log, the file
// watch, an application being moved, a program being started.
constexpr long kSpareDescriptors = 64;
constexpr int kMinWaiting = 16, kMaxWaiting = 4096;
// Under this key the book counts every waiting connection.
const std::string kEveryone;

// An entry goes when its count reaches zero, so the map does not keep every address that ever
// came.
void CountDown(std::map<std::string, int>& counts, const std::string& address) {
  if (const auto it = counts.find(address); it != counts.end() && --it->second <= 0) counts.erase(it);
}

}  // namespace

Ending EndingOf(Admission admission) {
  switch (admission) {
    case Admission::Full: return Ending::Full;
    case Admission::AddressBusy: return Ending::Busy;
    case Admission::Stopping: return Ending::Stopping;
    case Admission::Welcome: break;
  }
  return Ending::Ended;
}

std::string AddressKey(const std::string& address) {
  boost::system::error_code ec;
  const auto parsed = boost::asio::ip::make_address(address, ec);
  if (ec || !parsed.is_v6()) return address;
  auto v6 = parsed.to_v6();
  // Cut to a /64, all mapped IPv4 readers would share one key, as their first eight bytes are all
  // zero.
  if (v6.is_v4_mapped()) return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
  auto bytes = v6.to_bytes();
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

int WaitingCeiling(long descriptors, int maxSessions) {
  // With 1024 descriptors and 100 sessions, 1024 - 64 - 300 leaves 660, so 330 may wait; with 256
  // descriptors the rest is -108 and the clamp lifts -54 to 16.
  const long left = descriptors - kSpareDescriptors - 3L * maxSessions;
  return static_cast<int>(
      std::clamp(left / 2, static_cast<long>(kMinWaiting), static_cast<long>(kMaxWaiting)));
}

SessionBook::SessionBook(int maxSessions, int perAddress, int waitingCeiling)
    : maxSessions_(maxSessions), perAddress_(perAddress), waitingCeiling_(waitingCeiling) {}

Admission SessionBook::Check(const std::string& address) const {
  if (stopping_) return Admission::Stopping;
  if (static_cast<int>(sessions_.size()) >= maxSessions_) return Admission::Full;
  if (perAddress_ > 0) {
    const auto it = booked_.find(AddressKey(address));
    if (it != booked_.end() && it->second >= perAddress_) return Admission::AddressBusy;
  }
  return Admission::Welcome;
}

Admission SessionBook::Admit(const std::string& address, std::shared_ptr<Booked> session) {
  const Admission admission = Check(address);
  if (admission != Admission::Welcome) return admission;
  // Taken before the move below, which leaves the shared pointer empty.
  const Booked* key = session.get();
  sessions_[key] = {std::move(session), AddressKey(address)};
  ++booked_[AddressKey(address)];
  return admission;
}

void SessionBook::Forget(const Booked* session) {
  const auto it = sessions_.find(session);
  if (it == sessions_.end()) return;
  CountDown(booked_, it->second.address);
  sessions_.erase(it);
  // The callback is swapped for null before it is called, so it runs once even when the last
  // session is forgotten during StopAll's walk.
  if (stopping_ && sessions_.empty() && whenEmpty_) std::exchange(whenEmpty_, nullptr)();
}

std::unique_ptr<SessionBook::WaitingPlace> SessionBook::EnterWaiting(const std::string& address) {
  const std::string key = AddressKey(address);
  // Inserting the second key leaves this reference valid, as std::map does not move its elements.
  // Both counts rise only after both limits have passed, so a refusal has nothing to give back.
  int& everyone = (*waiting_)[kEveryone];
  if (everyone >= waitingCeiling_) return nullptr;
  int& count = (*waiting_)[key];
  if (perAddress_ > 0 && count >= kWaitingPerAddress) return nullptr;
  ++count;
  ++everyone;
  return std::make_unique<WaitingPlace>(waiting_, key);
}

SessionBook::WaitingPlace::~WaitingPlace() {
  CountDown(*counts_, address_);
  CountDown(*counts_, kEveryone);
}

void SessionBook::StopAll(std::function<void()> whenEmpty) {
  if (stopping_) return;
  stopping_ = true;
  whenEmpty_ = std::move(whenEmpty);
  // A session may be forgotten at once; walk a copy.
  std::vector<std::shared_ptr<Booked>> sessions;
  for (const auto& [key, entry] : sessions_) sessions.push_back(entry.session);
  for (const auto& session : sessions) session->EndForStop();
  if (sessions_.empty() && whenEmpty_) std::exchange(whenEmpty_, nullptr)();
}

}  // namespace skw::serve
