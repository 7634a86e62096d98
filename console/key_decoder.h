// Turns the bytes a terminal sends into PC keys. It is handed bytes and the
// time they arrived; it answers keys, or that it needs more bytes until a
// deadline (a lone Escape is told from the start of a sequence by 50 ms of
// silence).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key_buffer.h"

namespace skw {

inline constexpr double kEscapeWaitMs = 50;

class KeyDecoder {
 public:
  // `extraSequences` are the terminal's own key strings (from terminfo),
  // matched before the common forms.
  explicit KeyDecoder(std::vector<std::pair<std::string, KeyCode>> extraSequences = {});

  void Feed(std::string_view bytes, double nowMs);

  // The next whole key, or "" when none is complete yet. Bytes that form no
  // key (an unknown sequence) are dropped.
  KeyCode Next(double nowMs);

  // When the pending bytes must be decided on even without more input; a
  // negative value when nothing is pending.
  double Deadline() const;

 private:
  enum class Match { Key, Partial, Unknown };
  Match MatchSequence(KeyCode& key, std::size_t& length) const;
  Match MatchCsi(KeyCode& key, std::size_t& length) const;
  Match MatchCharacter(KeyCode& key, std::size_t& length) const;

  std::vector<std::pair<std::string, KeyCode>> extra_;
  std::string pending_;
  double pendingSince_ = -1;
};

}  // namespace skw
