// Waiting on a word of the shared adapter, across processes (Linux futexes on
// a shared mapping).
#pragma once

#include <atomic>
#include <cstdint>

namespace skw {

// Sleeps while `word` holds `expected`, at most `timeoutMs`; spurious wake-ups
// are allowed, so callers re-check their condition.
void FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, double timeoutMs);
void FutexWakeAll(std::atomic<std::uint32_t>& word);

}  // namespace skw
