/*
 * Reads and sleeps on the monotonic clock in fractional milliseconds, so setting the wall clock
 * does not disturb a wait.
 */
#include "console/real_clock.h"

#include <time.h>

#include <cerrno>

namespace skw {

double MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

void SleepMs(double ms) {
  if (ms <= 0) return;
  timespec ts{static_cast<time_t>(ms / 1000),
              static_cast<long>((ms - static_cast<long>(ms / 1000) * 1000) * 1e6)};
  // nanosleep writes the time left back into ts, so a restart sleeps only the remainder.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void SleepUntil(double ms) {
  const auto seconds = static_cast<time_t>(ms / 1000);
  const timespec ts{seconds, static_cast<long>((ms - static_cast<double>(seconds) * 1000) * 1e6)};
  // The deadline is absolute, so a restart after a signal needs no remainder.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace skw
