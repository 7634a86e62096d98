#include "console/key_decoder.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/key_buffer.h"
#include "platform/key_codes.h"

namespace skw {
namespace {

constexpr char kEsc = ascii::kEscape;
// What most terminals send for the Backspace key.
constexpr unsigned char kDelete = 0x7F;

struct FinalKey {
  char final;
  int scanCode;
};

// CSI and SS3 sequences told by their final byte (xterm, VTE, tmux, kitty,
// screen; a modifier parameter such as ESC [ 1 ; 5 A changes nothing).
// clang-format off
constexpr FinalKey kFinalKeys[] = {
    {'A', scan::kUp},   {'B', scan::kDown}, {'C', scan::kRight},  {'D', scan::kLeft},
    {'H', scan::kHome}, {'F', scan::kEnd},  {'P', scan::kF1},     {'Q', scan::kF2},
    {'R', scan::kF3},   {'S', scan::kF4},
};
// clang-format on

struct TildeKey {
  int number;
  int scanCode;
};

// ESC [ n ~ (VT220 style, also the Linux console and rxvt's Home/End).
// clang-format off
constexpr TildeKey kTildeKeys[] = {
    {1, scan::kHome},  {2, scan::kIns},   {3, scan::kDel},   {4, scan::kEnd},   {5, scan::kPgUp},
    {6, scan::kPgDn},  {7, scan::kHome},  {8, scan::kEnd},   {11, scan::kF1},   {12, scan::kF2},
    {13, scan::kF3},   {14, scan::kF4},   {15, scan::kF5},   {17, scan::kF6},   {18, scan::kF7},
    {19, scan::kF8},   {20, scan::kF9},   {21, scan::kF10},  {23, scan::kF11},  {24, scan::kF12},
};
// clang-format on

// The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
constexpr FinalKey kLinuxFunctionKeys[] = {
    {'A', scan::kF1}, {'B', scan::kF2}, {'C', scan::kF3}, {'D', scan::kF4}, {'E', scan::kF5},
};

int ScanForFinal(char final) {
  for (const auto& k : kFinalKeys) {
    if (k.final == final) return k.scanCode;
  }
  return -1;
}

int ScanForTilde(int number) {
  for (const auto& k : kTildeKeys) {
    if (k.number == number) return k.scanCode;
  }
  return -1;
}

// An answer that has begun (OSC or DCS) waits longer than a key's sequence.
bool StartsString(const std::string& bytes) {
  return bytes.size() >= 2 && bytes[0] == kEsc && (bytes[1] == ']' || bytes[1] == 'P');
}

// Keys that are single control bytes: Backspace arrives as DEL or BS.
char PlainKey(unsigned char byte) { return byte == kDelete ? ascii::kBackspace : static_cast<char>(byte); }

}  // namespace

KeyDecoder::KeyDecoder(std::vector<std::pair<std::string, KeyCode>> extraSequences, bool latin1)
    : extra_(std::move(extraSequences)), latin1_(latin1) {
  // Only escape sequences are worth matching here; the longest first.
  std::erase_if(extra_, [](const auto& e) { return e.first.size() < 2 || e.first[0] != kEsc; });
  std::sort(extra_.begin(), extra_.end(),
            [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

void KeyDecoder::Feed(std::string_view bytes, double nowMs) {
  if (bytes.empty()) return;
  pending_.append(bytes);
  arrivals_.emplace_back(pending_.size(), nowMs);
}

void KeyDecoder::Consume(std::size_t length) {
  pending_.erase(0, length);
  std::size_t gone = 0;
  while (gone < arrivals_.size() && arrivals_[gone].first <= length) ++gone;
  arrivals_.erase(arrivals_.begin(), arrivals_.begin() + static_cast<std::ptrdiff_t>(gone));
  for (auto& [end, time] : arrivals_) end -= length;
}

double KeyDecoder::Deadline() const {
  if (pending_.empty()) return -1;
  return arrivals_.front().second + (StartsString(pending_) ? kAnswerWaitMs : kEscapeWaitMs);
}

bool KeyDecoder::StillWaiting(double nowMs) const { return nowMs < Deadline(); }

std::vector<std::string> KeyDecoder::TakeAnswers() { return std::exchange(answers_, {}); }

KeyDecoder::Match KeyDecoder::MatchString(std::size_t& length) const {
  // Precondition: ESC ] or ESC P has been read. OSC ends with BEL or ST
  // (ESC \), DCS with ST. One too long, or broken by another sequence, is
  // no answer after all.
  const bool osc = pending_[1] == ']';
  for (std::size_t i = 2; i < pending_.size(); ++i) {
    if (i >= kLongestAnswer) return Match::Unknown;
    if (osc && pending_[i] == ascii::kBell) {
      length = i + 1;
      return Match::Answer;
    }
    if (pending_[i] == kEsc) {
      if (i + 1 == pending_.size()) return Match::Partial;
      if (pending_[i + 1] != '\\') return Match::Unknown;
      length = i + 2;
      return Match::Answer;
    }
  }
  return Match::Partial;
}

KeyDecoder::Match KeyDecoder::MatchCharacter(KeyCode& key, std::size_t& length) const {
  const auto lead = static_cast<unsigned char>(pending_[0]);
  if (lead < 0x80) {
    key = KeyCode(1, PlainKey(lead));
    length = 1;
    return Match::Key;
  }
  length = 1;
  // Latin-1's characters are their Unicode code points (below 0xA0 its C1
  // controls, no keys).
  if (latin1_) {
    const auto code = lead >= 0xA0 ? cp437::FromUnicode(lead) : std::nullopt;
    if (!code) return Match::Unknown;
    key = CharacterKey(*code);
    return Match::Key;
  }
  // A byte that starts no UTF-8 character, or a lead whose next byte
  // continues nothing, is dropped at once: waiting would not mend it, and
  // garbage must not hold up the keys behind it a deadline per byte.
  if (lead < 0xC2 || lead > 0xF4) return Match::Unknown;
  const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  for (std::size_t i = 1; i < need && i < pending_.size(); ++i) {
    if ((static_cast<unsigned char>(pending_[i]) & 0xC0) != 0x80) return Match::Unknown;
  }
  if (pending_.size() < need) return Match::Partial;
  length = need;
  const auto code = cp437::FromUtf8(std::string_view(pending_).substr(0, need));
  if (!code) return Match::Unknown;
  key = *code;
  return Match::Key;
}

KeyDecoder::Match KeyDecoder::MatchCsi(KeyCode& key, std::size_t& length) const {
  // Precondition: ESC [ has been read.
  std::size_t i = 2;
  if (i < pending_.size() && pending_[i] == '[') {
    if (i + 1 >= pending_.size()) return Match::Partial;
    length = i + 2;
    const char final = pending_[i + 1];
    const auto* f = std::find_if(std::begin(kLinuxFunctionKeys), std::end(kLinuxFunctionKeys),
                                 [final](const FinalKey& k) { return k.final == final; });
    if (f == std::end(kLinuxFunctionKeys)) return Match::Unknown;
    key = ExtendedKey(f->scanCode);
    return Match::Key;
  }
  // A device attributes report, ESC [ ? ... c, answers a question.
  const bool report = i < pending_.size() && pending_[i] == '?';
  int firstNumber = 0;
  bool inFirst = true;
  for (; i < pending_.size(); ++i) {
    const char c = pending_[i];
    if (c >= '0' && c <= '9') {
      if (inFirst && firstNumber < 1000) firstNumber = firstNumber * 10 + (c - '0');
    } else if (c == ';' || c == ':') {
      inFirst = false;
    } else if (c >= 0x40 && c <= 0x7E) {
      length = i + 1;
      if (report && c == 'c') return Match::Answer;
      const int code = c == '~' ? ScanForTilde(firstNumber) : ScanForFinal(c);
      if (code < 0) return Match::Unknown;
      key = ExtendedKey(code);
      return Match::Key;
    } else if (c < 0x20 || c > 0x3F) {
      // Not a control sequence after all.
      length = i;
      return Match::Unknown;
    }
  }
  return Match::Partial;
}

KeyDecoder::Match KeyDecoder::MatchSequence(KeyCode& key, std::size_t& length) const {
  bool partial = false;
  for (const auto& [bytes, code] : extra_) {
    if (pending_.compare(0, bytes.size(), bytes) == 0 && pending_.size() >= bytes.size()) {
      key = code;
      length = bytes.size();
      return Match::Key;
    }
    if (bytes.compare(0, pending_.size(), pending_) == 0) partial = true;
  }
  if (pending_.size() < 2) return Match::Partial;
  const char second = pending_[1];
  if (second == '[') {
    const Match csi = MatchCsi(key, length);
    return csi == Match::Unknown && partial ? Match::Partial : csi;
  }
  if (second == ']' || second == 'P') {
    const Match string = MatchString(length);
    if (string != Match::Unknown) return string;
  }
  if (second == 'O') {
    if (pending_.size() < 3) return Match::Partial;
    length = 3;
    if (pending_[2] == 'M') {  // keypad Enter in application mode
      key = KeyCode(1, 13);
      return Match::Key;
    }
    const int code = ScanForFinal(pending_[2]);
    if (code < 0) return Match::Unknown;
    key = ExtendedKey(code);
    return Match::Key;
  }
  if (partial) return Match::Partial;
  // ESC then another key (Alt held): the Escape stands alone.
  key = KeyCode(1, kEsc);
  length = 1;
  return Match::Key;
}

KeyCode KeyDecoder::Next(double nowMs) {
  while (!pending_.empty()) {
    KeyCode key;
    std::size_t length = 0;
    Match match = pending_[0] == kEsc ? MatchSequence(key, length) : MatchCharacter(key, length);
    if (match == Match::Partial) {
      if (StillWaiting(nowMs)) return {};
      // Silence after the start of a sequence: an ESC was the Escape key; a
      // broken UTF-8 lead byte is dropped.
      length = 1;
      match = pending_[0] == kEsc ? Match::Key : Match::Unknown;
      key = KeyCode(1, kEsc);
    }
    if (match == Match::Answer) answers_.push_back(pending_.substr(0, length));
    Consume(length);
    if (match == Match::Key) return key;
  }
  return {};
}

}  // namespace skw
