// A shortcut beside the ANSI interpreter for what art is mostly made of:
// runs of glyphs inside a row, and colour and cursor-forward sequences met
// before. It changes nothing of what the interpreter does, only how fast:
// every rule stays the readable machine's (viewer/ansi_parser.h and the
// video sink), a sequence's effect is learnt by running it through that
// machine, and the tests and the fuzzer compare the two on the same bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace skw {

struct AnsiState;

// Whether this build has the shortcut (it needs SSE2).
#if defined(__SSE2__)
inline constexpr bool kAnsiFastPathBuilt = true;
#else
inline constexpr bool kAnsiFastPathBuilt = false;
#endif

// A control sequence met before, by its bytes after the ESC ("[" to the
// final character, zero-padded to 16), and what it comes down to:
// attribute := attribute AND keep OR set, column := column + forward (kept
// inside the window); or, for any other, that it is the interpreter's.
struct AnsiKnownSequence {
  std::uint64_t low = 0, high = 0;  // all zero: an empty entry
  std::uint8_t keep = 0xFF, set = 0;
  std::int16_t forward = 0;
  bool interpreted = false;
};

// Sets of two, the one met last first.
inline constexpr int kAnsiKnownSets = 2048;
inline constexpr int kAnsiKnownEntries = 2 * kAnsiKnownSets;

// The sets (98 KB), made at the first sequence met from memory the system
// hands over as zeros, where an entry of zeros is an empty one: only the
// pages of the sets in use are ever touched, a few of 24 for a piece of art.
// A copy copies them.
class AnsiKnownSets {
 public:
  AnsiKnownSets() = default;
  AnsiKnownSets(const AnsiKnownSets& other) { *this = other; }
  AnsiKnownSets(AnsiKnownSets&&) noexcept = default;
  AnsiKnownSets& operator=(AnsiKnownSets&&) noexcept = default;
  AnsiKnownSets& operator=(const AnsiKnownSets& other) {
    if (this == &other) return *this;
    entries_.reset();
    if (other.entries_) std::memcpy(Set(0), other.entries_.get(), kBytes);
    return *this;
  }
  // The two entries of set `index`.
  AnsiKnownSequence* Set(std::size_t index) {
    if (!entries_) {
      entries_.reset(
          static_cast<AnsiKnownSequence*>(std::calloc(kAnsiKnownEntries, sizeof(AnsiKnownSequence))));
      if (!entries_) throw std::bad_alloc();
    }
    return entries_.get() + 2 * index;
  }

 private:
  static constexpr std::size_t kBytes = kAnsiKnownEntries * sizeof(AnsiKnownSequence);
  struct Free {
    void operator()(AnsiKnownSequence* p) const { std::free(p); }
  };
  std::unique_ptr<AnsiKnownSequence[], Free> entries_;
};

// Takes what it can from `p` on (the parser being in its text state) and
// returns where it stopped: at the first byte it leaves to the interpreter.
const char* AnsiFastPath(AnsiState& ansi, const char* p, const char* end);

}  // namespace skw
