/*
 * Builds each log line whole and writes it to stderr with a single call. The first refusal after a
 * flush starts a one-minute timer, later ones only add to the counts, and Flush writes them out, a
 * line per address, and resets for the next.
 */
#include "server/session_log.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace skw::serve {
namespace {

constexpr auto kTallyPeriod = std::chrono::minutes(1);

std::string Stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return stamp;
}

}  // namespace

void LogSession(std::string_view address, std::string_view session, std::string_view what) {
  const std::string line = Stamp() + " " + std::string(address) + " session " + std::string(session) + " " +
                           std::string(what) + "\n";
  std::fputs(line.c_str(), stderr);
}

RefusalTally::RefusalTally(boost::asio::io_context& io) : minute_(io) {}

void RefusalTally::Count(const std::string& address, std::string_view word) {
  ++counts_[address][std::string(word)];
  if (timing_) return;
  timing_ = true;
  minute_.expires_after(kTallyPeriod);
  minute_.async_wait([this](boost::system::error_code ec) {
    if (!ec) Flush();
  });
}

void RefusalTally::Flush() {
  // A direct call cancels the pending wait, whose handler then gets an error and writes nothing;
  // the next Count starts a new minute.
  timing_ = false;
  minute_.cancel();
  for (const auto& [address, words] : counts_) {
    std::string line = Stamp() + " " + address + " refused since the last count:";
    for (const auto& [word, count] : words) line += " " + word + " " + std::to_string(count);
    std::fputs((line + "\n").c_str(), stderr);
  }
  counts_.clear();
}

}  // namespace skw::serve
