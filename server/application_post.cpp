/*
 * Turns the outcome of a sent application into an HTTP status and a sentence, and reads the file's
 * name out of the request target. SentApplicationName finds the one name= field in the query, has
 * Decoded undo its encoding, and checks the result with PrintableUtf8 and its own rules. A refusal
 * comes back as a PostAnswer, which ReplyTo can turn into the reply through the kAnswers table.
 */
#include "server/application_post.h"

#include "server/protocol.h"

namespace skw::serve {
namespace {

namespace http = boost::beast::http;

// Counted in bytes after decoding: "%C3%84" is six characters in the query but two bytes here.
constexpr std::size_t kNameBytes = 64;
constexpr std::string_view kSuffix = ".APP";

// One row for each answer. An answer without a row would get ReplyTo's internal server error, so a
// new PostAnswer needs a row here as well.
struct AnswerRow {
  PostAnswer answer;
  http::status status;
  std::string_view sentence;  // empty: the protocol's own
};
// clang-format off
constexpr AnswerRow kAnswers[] = {
    {PostAnswer::Saved,       http::status::created,               " is saved with the magazine's host."},
    {PostAnswer::Kept,        http::status::accepted,              {}},
    {PostAnswer::Failed,      http::status::service_unavailable,   "Your application could not be kept \u2014 try again later."},
    {PostAnswer::TooMany,     http::status::too_many_requests,     {}},
    {PostAnswer::TooBig,      http::status::payload_too_large,     "An application is at most 16 KiB \u2014 this one was not sent."},
    {PostAnswer::NoLength,    http::status::length_required,       "An application is sent with its length."},
    {PostAnswer::Empty,       http::status::bad_request,           "An empty application was not sent."},
    {PostAnswer::NoName,      http::status::bad_request,           "An application is sent with its file's name (?name=)."},
    {PostAnswer::BadName,     http::status::bad_request,           "That is not the name of an application's file."},
    {PostAnswer::WrongMethod, http::status::method_not_allowed,    "Applications are sent with POST."},
    {PostAnswer::WrongOrigin, http::status::forbidden,             "This page may not send applications here."},
    {PostAnswer::NotHere,     http::status::not_found,             "This server takes applications from its terminal reader only."},
};
// clang-format on

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // No digit has this value, so Decoded can tell a bad character from a zero.
  return -1;
}

// application/x-www-form-urlencoded's decoding, or none when garbled.
std::optional<std::string> Decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') out += ' ';
    else if (text[i] != '%') out += text[i];
    else {
      // Both digits must lie inside the text: "%41" passes with i + 2 = 2 and size 3, while "%4"
      // is garbled.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // For "%2B" this is 2 * 16 + 11 = 43, a "+". It goes straight to the output and is not read
      // again, so it stays a plus and does not become a space.
      out += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return out;
}

// Well-formed UTF-8 with no control character: a name the program gives.
bool PrintableUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The number of bytes that must follow this lead byte: 0xC3 wants one, 0xE2 two, 0xF0 three.
    // -1 marks a byte that cannot start a character: a continuation byte, 0xC0 or 0xC1, which
    // could only encode ASCII the long way, or anything from 0xF5 up.
    const int more = c >= 0xf5 ? -1 : c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc2 ? 1 : -1;
    // The last byte wanted is at i + more, so a character cut off by the end of the text is
    // refused before the loop below reads past it.
    if (more < 0 || i + static_cast<std::size_t>(more) >= text.size()) return false;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

}  // namespace

PostReply ReplyTo(PostAnswer answer, std::string_view name) {
  for (const AnswerRow& row : kAnswers) {
    if (row.answer != answer) continue;
    if (answer == PostAnswer::Kept) return {row.status, std::string(SentenceOf(Note::Undelivered))};
    if (answer == PostAnswer::TooMany) return {row.status, std::string(SentenceOf(Note::TooMany))};
    // The row holds only the end of the sentence: "AB-ART.APP" gives "AB-ART.APP is saved with the
    // magazine's host."
    if (answer == PostAnswer::Saved) return {row.status, std::string(name) + std::string(row.sentence)};
    return {row.status, std::string(row.sentence)};
  }
  return {http::status::internal_server_error, "The server could not answer."};
}

SentName SentApplicationName(std::string_view target) {
  const auto query = target.find('?');
  if (query == std::string_view::npos) return {{}, PostAnswer::NoName};
  std::string_view rest = target.substr(query + 1);
  // Without a "#" find gives npos, and substr then keeps the whole rest.
  rest = rest.substr(0, rest.find('#'));
  std::optional<std::string_view> value;
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    // The "=" is part of the test, so "names=x" and a bare "name" are passed over like any other
    // field.
    if (pair.substr(0, 5) != "name=") continue;
    if (value) return {{}, PostAnswer::BadName};  // two names: which one?
    value = pair.substr(5);
  }
  // "?name=" with nothing after it counts as no name, not as a bad one.
  if (!value || value->empty()) return {{}, PostAnswer::NoName};
  std::optional<std::string> name = Decoded(*value);
  // The checks run on the decoded name, so a "/" sent as "%2F" is caught too. Their order matters:
  // a failed decoding is ruled out before the name is used, and the length test before front and
  // substr, which need a name longer than the suffix. ".APP" alone is refused, and so is
  // "AB-ART.app", as case counts.
  if (!name || !PrintableUtf8(*name) || name->size() > kNameBytes || name->size() <= kSuffix.size() ||
      name->front() == '.' || name->find_first_of(":\\/") != std::string::npos ||
      name->substr(name->size() - kSuffix.size()) != kSuffix)
    return {{}, PostAnswer::BadName};
  return {std::move(*name), std::nullopt};
}

}  // namespace skw::serve
