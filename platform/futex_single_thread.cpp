// The futex words of a build with one thread and one process (the web
// build): no one else can be waiting on a word, so a wake wakes no one, and a
// wait returns at once, as a spurious wake-up may, for the caller to look
// again.
#include "platform/futex.h"

namespace skw {

void FutexWait(std::atomic<std::uint32_t>&, std::uint32_t, double) {}
void FutexWakeAll(std::atomic<std::uint32_t>&) {}

}  // namespace skw
