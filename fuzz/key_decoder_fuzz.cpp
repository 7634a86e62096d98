// The terminal key decoder on untrusted bytes and clocks. The input is a run
// of records: a control byte (bits 0-4: how many bytes follow, bits 5-7: how
// long after the record before they arrive) and the bytes. Bit 7 of the
// first control byte adds a terminal's own key strings, as terminfo gives
// them. Every key is one character or NUL and a scan code the consoles know;
// nothing is left undecided past its deadline, nor an answer's wait (the
// longest there is) after the last byte; and the same bytes arriving all at once, or in these pieces at
// one instant, decode to the same keys.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key_decoder.h"
#include "fuzz/fuzz_check.h"
#include "platform/key_buffer.h"

namespace skw::fuzz {
namespace {

constexpr double kSteps[8] = {0, 1, 10, kEscapeWaitMs - 1, kEscapeWaitMs, kEscapeWaitMs + 1, 200, 5000};

// The key strings of a common terminal (xterm's terminfo entry).
std::vector<std::pair<std::string, KeyCode>> TerminalKeys() {
  return {{"\x1bOA", ExtendedKey(scan::kUp)},    {"\x1bOB", ExtendedKey(scan::kDown)},
          {"\x1bOD", ExtendedKey(scan::kLeft)},  {"\x1bOC", ExtendedKey(scan::kRight)},
          {"\x1bOH", ExtendedKey(scan::kHome)},  {"\x1bOF", ExtendedKey(scan::kEnd)},
          {"\x1b[5~", ExtendedKey(scan::kPgUp)}, {"\x1b[6~", ExtendedKey(scan::kPgDn)},
          {"\x1b[2~", ExtendedKey(scan::kIns)},  {"\x1b[3~", ExtendedKey(scan::kDel)},
          {"\x1bOP", ExtendedKey(scan::kF1)},    {"\x1b[15~", ExtendedKey(63)},
          {"\x1b[24~", ExtendedKey(scan::kF12)}, {"\x1b[1;2P", ExtendedKey(scan::kF1)}};
}

bool KnownScanCode(int code) {
  return (code >= 59 && code <= 68) || code == 71 || code == 72 || code == 73 || code == 75 || code == 77 ||
         (code >= 79 && code <= 83) || code == 133 || code == 134;
}

void CheckKey(const KeyCode& key) {
  FUZZ_CHECK(key.size() == 1 ||
                 (key.size() == 2 && key[0] == '\0' && KnownScanCode(static_cast<std::uint8_t>(key[1]))),
             "a key of %zu bytes: %02x %02x", key.size(), key.empty() ? 0 : static_cast<std::uint8_t>(key[0]),
             key.size() < 2 ? 0 : static_cast<std::uint8_t>(key[1]));
}

// Takes every key that is whole at `now`.
void Drain(KeyDecoder& decoder, double now, std::vector<KeyCode>& keys, std::size_t fed) {
  for (KeyCode key = decoder.Next(now); !key.empty(); key = decoder.Next(now)) {
    CheckKey(key);
    keys.push_back(key);
    FUZZ_CHECK(keys.size() <= fed, "%zu keys from %zu bytes", keys.size(), fed);
  }
  FUZZ_CHECK(decoder.Deadline() < 0 || decoder.Deadline() > now,
             "bytes still undecided at %.0f ms, past their deadline %.0f ms", now, decoder.Deadline());
}

}  // namespace
}  // namespace skw::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skw;
  using namespace skw::fuzz;
  if (size == 0) return 0;
  const auto extra = data[0] & 0x80 ? TerminalKeys() : std::vector<std::pair<std::string, KeyCode>>{};

  // In time: each piece arrives after its step, keys taken as they come.
  KeyDecoder timed(extra);
  std::vector<KeyCode> timedKeys;
  std::string all;
  double now = 0;
  for (std::size_t i = 0; i < size;) {
    const std::uint8_t control = data[i++];
    const std::size_t length = std::min<std::size_t>(control & 31, size - i);
    const std::string_view piece(reinterpret_cast<const char*>(data + i), length);
    i += length;
    now += kSteps[control >> 5];
    Drain(timed, now, timedKeys, all.size());
    timed.Feed(piece, now);
    all += piece;
    Drain(timed, now, timedKeys, all.size());
  }
  // Once typing stops, one wait decides everything: no byte holds up the
  // rest for a wait of its own.
  now += kAnswerWaitMs + 1;
  Drain(timed, now, timedKeys, all.size());
  FUZZ_CHECK(timed.Deadline() < 0, "bytes still undecided an answer's wait after the last");

  // At one instant: in the same pieces, or all at once.
  KeyDecoder pieces(extra), whole(extra);
  std::vector<KeyCode> pieceKeys, wholeKeys;
  std::size_t fed = 0;
  for (std::size_t i = 0; i < size;) {
    const std::uint8_t control = data[i++];
    const std::size_t length = std::min<std::size_t>(control & 31, size - i);
    pieces.Feed(std::string_view(reinterpret_cast<const char*>(data + i), length), 0);
    fed += length;
    i += length;
    Drain(pieces, 0, pieceKeys, fed);
  }
  Drain(pieces, 1000, pieceKeys, fed);
  whole.Feed(all, 0);
  Drain(whole, 0, wholeKeys, all.size());
  Drain(whole, 1000, wholeKeys, all.size());
  FUZZ_CHECK(pieceKeys == wholeKeys, "%zu keys in pieces, %zu at once", pieceKeys.size(), wholeKeys.size());
  return 0;
}
