// Waiting on a word of the shared adapter, across processes (Linux futexes on
// a shared mapping).
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

namespace skw {

// No limit to a wait: until the word changes (or a signal comes).
inline constexpr double kForever = std::numeric_limits<double>::infinity();

// Sleeps while `word` holds `expected`, at most `timeoutMs` (kForever: no
// limit); spurious wake-ups and signals end it, so callers re-check their
// condition.
void FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, double timeoutMs);
void FutexWakeAll(std::atomic<std::uint32_t>& word);

}  // namespace skw
