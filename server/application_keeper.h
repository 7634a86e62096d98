// Where a reader's applications go once the program has written them: into
// the applications directory; when that cannot be (full, read-only, gone),
// into the server's own directory of undelivered ones, sent on at the next
// start; when even that cannot be, left where they are, for the session's
// directory to be kept. None is deleted but one past the limit, which is
// refused, the reader told.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace skw::serve {

// What became of the applications found in one look.
struct Collection {
  int delivered = 0;
  int kept = 0;             // in the undelivered directory
  int left = 0;             // still where they were
  int newlyLeft = 0;        // of those, the ones not left at an earlier look
  int refused = 0;          // past the limit, removed
  bool unreadable = false;  // the directory could not be looked into
  // Whether nothing is left to collect there.
  bool Clean() const { return left == 0 && !unreadable; }
};

// What became of an application sent whole (the web page's).
enum class Taken { Delivered, Kept, Refused, Failed };

class ApplicationKeeper {
 public:
  using Clock = std::chrono::steady_clock;
  // At most `perHour` applications an hour from one session, and from one
  // address unless `perAddress` is false (behind a proxy every reader has its
  // address).
  ApplicationKeeper(std::string applications, std::string undelivered, int perHour, bool perAddress);

  // What an earlier run could not deliver goes out now; logged.
  void DeliverKept();
  // Every finished application in `home`, from the session `session` of the
  // reader at `address` ("" when no reader waits on it: none is refused).
  // Each outcome but delivery is logged, a file left or a directory that
  // cannot be read once until it changes.
  Collection Collect(const std::string& home, std::string_view session, const std::string& address,
                     Clock::time_point now = Clock::now());
  // An application's `bytes`, sent by the reader at `address` under the
  // program's `fileName`, named for `sender` as a session's are: counted
  // against the address's hour as theirs are, then delivered, else kept in
  // the undelivered directory (logged), else failed (logged).
  Taken Take(std::string_view bytes, std::string_view sender, std::string_view fileName,
             const std::string& address, Clock::time_point now = Clock::now());

 private:
  // Whether `who` may send another now.
  bool Room(const std::string& who, Clock::time_point now);

  std::string applications_, undelivered_;
  int perHour_;
  bool perAddress_;
  std::map<std::string, std::deque<Clock::time_point>> taken_;
  std::set<std::string> reported_;  // files left and directories unreadable, already logged
};

}  // namespace skw::serve
