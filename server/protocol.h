// What the page and skwserve say to each other, in one place: the path of
// a session, the largest message the server takes, the screen sizes a page
// may tell, and every word the server says with the sentence the page shows
// for it. The server reads it here; the page is served it as /protocol.js.
//
// The page's binary messages are the keys typed, its text messages
// "resize COLS ROWS". The server's binary messages are the program's output;
// its text messages are "note WORD" while the session goes on and
// "end WORD" before it closes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skw::serve {

// Where the page opens its session.
inline constexpr std::string_view kSessionPath = "/session";
// The largest message a page may send.
inline constexpr std::size_t kMaxPageMessage = 4096;
// The text modes the magazine shows, and no more: what a page may tell as
// its size, and what it grows its terminal to when the program asks.
inline constexpr int kMinColumns = 40, kMaxColumns = 160;
inline constexpr int kMinRows = 25, kMaxRows = 60;

// Why a session ends (or never starts), as the page is told it.
enum class Ending { Ended, Failed, Idle, Stopping, Full, Busy };
// What the page is told while the session goes on.
enum class Note { Undelivered, TooMany };

// The word after "end " and after "note ".
std::string_view WordOf(Ending ending);
std::string_view WordOf(Note note);
// What the reader reads for it.
std::string_view SentenceOf(Ending ending);
std::string_view SentenceOf(Note note);

// A page's message, as the server takes it.
struct PageMessage {
  enum Kind { Keys, Resize, Unknown } kind = Unknown;
  int columns = 0, rows = 0;  // Resize, within the bounds above
};
PageMessage ReadPageMessage(bool binary, std::string_view bytes);

// The page's copy of all of the above, as a script that sets
// window.skwProtocol.
std::string ProtocolScript();

}  // namespace skw::serve
