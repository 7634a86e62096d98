/*
 * Turns endings and notes into the words and sentences the page gets, and the page's bytes into a
 * checked PageMessage. The two tables are the single source: WordOf and SentenceOf look rows up
 * through Row, and ProtocolScript writes the same rows and limits out as JavaScript, so the page
 * and the server agree. Parsing is strict, and a text message that does not fit exactly comes back
 * as Unknown.
 */
#include "server/protocol.h"

#include <charconv>

namespace skw::serve {
namespace {

// Each Ending needs a row in the table below: one without it is silently told as the first row,
// "ended".
struct EndingText {
  Ending ending;
  std::string_view word, sentence;
};
// clang-format off
constexpr EndingText kEndings[] = {
    {Ending::Ended,    "ended",    "The magazine has ended \u2014 reload to read again."},
    {Ending::Failed,   "failed",   "The magazine could not be started \u2014 try again in a minute."},
    {Ending::Idle,     "idle",     "The magazine closed after a long time without a key \u2014 reload to read again."},
    {Ending::Stopping, "stopping", "The magazine is closing for now, try again in a minute."},
    {Ending::Full,     "full",     "The magazine is full, try again in a minute."},
    {Ending::Busy,     "busy",     "Too many readers from your address at once \u2014 close one and reload."},
};
// clang-format on

struct NoteText {
  Note note;
  std::string_view word, sentence;
};
// clang-format off
constexpr NoteText kNotes[] = {
    {Note::Undelivered, "undelivered",
     "Your application could not be delivered now \u2014 it is kept and goes out when the server next starts."},
    {Note::TooMany, "too-many",
     "No more applications are taken from you this hour \u2014 this one was not sent."},
};
// clang-format on

const EndingText& Row(Ending ending) {
  for (const EndingText& row : kEndings)
    if (row.ending == ending) return row;
  return kEndings[0];
}

const NoteText& Row(Note note) {
  for (const NoteText& row : kNotes)
    if (row.note == note) return row;
  return kNotes[0];
}

// Takes a number off the front of text: "80 25" gives 80 and leaves " 25". Leading spaces, a plus
// sign and overflow fail and leave text as it was; a minus is accepted, so the caller checks the
// range.
bool TakeInt(std::string_view& text, int& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (error != std::errc{} || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

// A JSON string: the sentences are ours, but they are quoted as any text would be.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    // Control characters are dropped, not escaped. Without the cast, the bytes of the sentences'
    // dashes would be negative where char is signed, and would be dropped too.
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string_view WordOf(Ending ending) { return Row(ending).word; }
std::string_view WordOf(Note note) { return Row(note).word; }
std::string_view SentenceOf(Ending ending) { return Row(ending).sentence; }
std::string_view SentenceOf(Note note) { return Row(note).sentence; }

PageMessage ReadPageMessage(bool binary, std::string_view bytes) {
  // The keys themselves are not in the result; the caller still has them in bytes.
  if (binary) return {PageMessage::Keys};
  constexpr std::string_view resize = "resize ";
  if (bytes.substr(0, resize.size()) != resize) return {};
  bytes.remove_prefix(resize.size());
  PageMessage m{PageMessage::Resize};
  if (!TakeInt(bytes, m.columns) || bytes.substr(0, 1) != " ") return {};
  bytes.remove_prefix(1);
  // Nothing may follow the rows: "resize 80 25" is taken, "resize 80 25 " is Unknown.
  if (!TakeInt(bytes, m.rows) || !bytes.empty()) return {};
  // A size out of range is turned down, not clamped: "resize 200 25" changes nothing.
  if (m.columns < kMinColumns || m.columns > kMaxColumns || m.rows < kMinRows || m.rows > kMaxRows) return {};
  return m;
}

std::string ProtocolScript() {
  std::string endings, notes;
  // The words are quoted as keys because one such as "too-many" is no bare JavaScript name.
  for (const EndingText& row : kEndings)
    endings += (endings.empty() ? "" : ", ") + Quoted(row.word) + ": " + Quoted(row.sentence);
  for (const NoteText& row : kNotes)
    notes += (notes.empty() ? "" : ", ") + Quoted(row.word) + ": " + Quoted(row.sentence);
  return "// What skwserve says and takes, from its own description of it.\n"
         "window.skwProtocol = {\n"
         "  session: " +
         Quoted(kSessionPath) + ",\n  maxMessage: " + std::to_string(kMaxPageMessage) + ",\n  columns: [" +
         std::to_string(kMinColumns) + ", " + std::to_string(kMaxColumns) + "],\n  rows: [" +
         std::to_string(kMinRows) + ", " + std::to_string(kMaxRows) + "],\n  endings: {" + endings +
         "},\n  notes: {" + notes + "},\n};\n";
}

}  // namespace skw::serve
