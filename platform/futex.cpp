/*
 * Makes the futex system call without the private flag, so that processes sharing the mapping can
 * wake each other; the kernel compares the word with the expected value before sleeping, so a
 * change made just before is not missed.
 */
#include "platform/futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <ctime>

namespace skw {

void FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, double timeoutMs) {
  if (timeoutMs <= 0) return;
  if (std::isinf(timeoutMs)) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT, expected, nullptr, nullptr, 0);
    return;
  }
  timespec timeout{};
  timeout.tv_sec = static_cast<time_t>(timeoutMs / 1000);
  // The nanoseconds must stay below one second: 1500.5 ms becomes 1 s and 500,500,000 ns.
  timeout.tv_nsec = static_cast<long>(std::fmod(timeoutMs, 1000.0) * 1e6);
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT, expected, &timeout, nullptr, 0);
}

void FutexWakeAll(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
}

}  // namespace skw
