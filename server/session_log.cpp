/*
 * Writes one line to stderr for a session event: UTC time, address, session id and what happened.
 */
#include "server/session_log.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace skw::serve {

void LogSession(std::string_view address, std::string_view session, std::string_view what) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  // Joined first, so that a single fputs writes the whole line.
  const std::string line = std::string(stamp) + " " + std::string(address) + " session " +
                           std::string(session) + " " + std::string(what) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace skw::serve
