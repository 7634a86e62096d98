// An application the web page sends: one POST to the applications path,
// its body the file's bytes, its name in the query (?name=AB-ART.APP,
// percent-encoded UTF-8, as the program named the file), and what the
// server answers, a status and the sentence the page shows the reader.
#pragma once

#include <boost/beast/http/status.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace skw::serve {

// No form comes near this: the bytes a POST may carry.
inline constexpr std::size_t kApplicationBytes = 16 * 1024;

enum class PostAnswer {
  Saved,
  Kept,         // in the undelivered directory, sent on at the next start
  Failed,       // nowhere to keep it
  TooMany,      // past the address's applications an hour
  TooBig,       // over kApplicationBytes
  NoLength,     // no Content-Length
  Empty,        // no bytes
  NoName,       // no ?name=
  BadName,      // not a file name an application has
  WrongMethod,  // not a POST
  WrongOrigin,  // a page from elsewhere
  NotHere,      // the pseudo-terminal reader takes none this way
};

struct PostReply {
  boost::beast::http::status status;
  std::string sentence;
};
// What the page is told; `name` is the file's name, for a saved one.
PostReply ReplyTo(PostAnswer answer, std::string_view name = {});

// The file name a request's target sends, or the answer that refuses it:
// NoName without one, BadName for a garbled one (bad percent-encoding, not
// UTF-8, control characters) and for one that could be anything but a name
// in the applications directory: empty, hidden, with a drive or directory
// part, over 64 bytes, or not ending in ".APP".
struct SentName {
  std::string name;
  std::optional<PostAnswer> refused;
};
SentName SentApplicationName(std::string_view target);

}  // namespace skw::serve
