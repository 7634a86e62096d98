// Turns the bytes a terminal sends into PC keys. It is handed bytes and the
// time they arrived; it answers keys, or that it needs more bytes until a
// deadline (a lone Escape is told from the start of a sequence by 50 ms of
// silence). What the terminal sends in answer to a question (an OSC or DCS
// string, a device attributes report) is no key: it is set aside for
// TakeAnswers, in the order it came.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key_buffer.h"

namespace skw {

inline constexpr double kEscapeWaitMs = 50;
// How long an answer that has begun may take to end, and how long it may be.
inline constexpr double kAnswerWaitMs = 1000;
inline constexpr std::size_t kLongestAnswer = 512;

class KeyDecoder {
 public:
  // `extraSequences` are the terminal's own key strings (from terminfo),
  // matched before the common forms. A terminal of a Latin-1 locale types
  // its characters as one byte each (`latin1`); any other, as UTF-8.
  explicit KeyDecoder(std::vector<std::pair<std::string, KeyCode>> extraSequences = {}, bool latin1 = false);

  void Feed(std::string_view bytes, double nowMs);

  // The next whole key, or "" when none is complete yet. Bytes that form no
  // key (an unknown sequence) are dropped.
  KeyCode Next(double nowMs);

  // When the pending bytes must be decided on even without more input; a
  // negative value when nothing is pending.
  double Deadline() const;

  // The terminal's answers decoded since the last call, each whole from its
  // ESC to its end.
  std::vector<std::string> TakeAnswers();

 private:
  enum class Match { Key, Answer, Partial, Unknown };
  // An OSC or DCS string, to its BEL or ST.
  Match MatchString(std::size_t& length) const;
  // Still waiting, at `nowMs`, for more of what pending_ starts with.
  bool StillWaiting(double nowMs) const;
  Match MatchSequence(KeyCode& key, std::size_t& length) const;
  Match MatchCsi(KeyCode& key, std::size_t& length) const;
  Match MatchCharacter(KeyCode& key, std::size_t& length) const;

  std::vector<std::pair<std::string, KeyCode>> extra_;
  bool latin1_ = false;
  // Drops the first `length` pending bytes.
  void Consume(std::size_t length);

  std::string pending_;
  // When the pending bytes arrived: for each piece fed, where it ends in
  // pending_ and its time. A sequence waits from the arrival of its first
  // byte, not from when the bytes before it were decided, so that once the
  // bytes stop one wait decides them all.
  std::vector<std::pair<std::size_t, double>> arrivals_;
  std::vector<std::string> answers_;
};

}  // namespace skw
