#include "server/session_book.h"

#include <utility>

namespace skw::serve {
namespace {

// Connections from one address that are not sessions, each of which may
// wait for its request a while: a page with its files takes a few.
constexpr int kWaitingPerAddress = 32;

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

SessionBook::SessionBook(int maxSessions, int perAddress)
    : maxSessions_(maxSessions), perAddress_(perAddress) {}

Admission SessionBook::Check(const std::string& address) const {
  if (stopping_) return Admission::Stopping;
  if (static_cast<int>(sessions_.size()) >= maxSessions_) return Admission::Full;
  if (perAddress_ > 0) {
    const auto it = booked_.find(address);
    if (it != booked_.end() && it->second >= perAddress_) return Admission::AddressBusy;
  }
  return Admission::Welcome;
}

Admission SessionBook::Admit(const std::string& address, std::shared_ptr<Booked> session) {
  const Admission admission = Check(address);
  if (admission != Admission::Welcome) return admission;
  const Booked* key = session.get();
  sessions_[key] = {std::move(session), address};
  ++booked_[address];
  return admission;
}

void SessionBook::Forget(const Booked* session) {
  const auto it = sessions_.find(session);
  if (it == sessions_.end()) return;
  CountDown(booked_, it->second.address);
  sessions_.erase(it);
  if (stopping_ && sessions_.empty() && whenEmpty_) std::exchange(whenEmpty_, nullptr)();
}

std::unique_ptr<SessionBook::WaitingPlace> SessionBook::EnterWaiting(const std::string& address) {
  int& count = (*waiting_)[address];
  if (perAddress_ > 0 && count >= kWaitingPerAddress) return nullptr;
  ++count;
  return std::make_unique<WaitingPlace>(waiting_, address);
}

SessionBook::WaitingPlace::~WaitingPlace() { CountDown(*counts_, address_); }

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
