#include "console/present_client.h"

#include <time.h>

#include <cstdint>

#include "console/present_state.h"
#include "console/real_clock.h"
#include "platform/adapter.h"
#include "platform/futex.h"
#include "platform/pc_timing.h"

namespace skw {
namespace {

bool Later(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

}  // namespace

bool PresentClient::AwaitKey() {
  Adapter& a = TheAdapter();
  AskIfChanged(a);
  // Nothing is done until the key comes: the console's input thread wakes
  // us when it puts one in the buffer, and a signal ends the wait too.
  const std::uint32_t tail = a.keyTail.load();
  if (a.keyHead.load() == tail) FutexWait(a.keyTail, tail, kForever);
  return true;
}

void PresentClient::Wait(double ms, bool endOnKey) {
  Adapter& a = TheAdapter();
  AskIfChanged(a);
  const double now = MonotonicMs();
  const double until = now + ms;
  if (!endOnKey) {
    // Pauses one after another (the viewer's, one a line) keep to their sum:
    // each ends a pause after the last one ended, not after it began, unless
    // the program fell behind by more than a pause.
    pauseEnd_ = now - pauseEnd_ < ms ? pauseEnd_ + ms : until;
    SleepUntil(pauseEnd_);
    return;
  }
  for (double now = MonotonicMs(); now < until; now = MonotonicMs()) {
    const std::uint32_t tail = a.keyTail.load();
    if (a.keyHead.load() != tail) return;
    FutexWait(a.keyTail, tail, until - now);
  }
}

void PresentClient::Present() {
  Adapter& a = TheAdapter();
  const std::uint32_t request = AskForPresent(a);
  // Bounded, so that a console gone away cannot hang the program.
  const double giveUp = MonotonicMs() + 250;
  for (std::uint32_t done = a.presentDone.load(); Later(request, done) && MonotonicMs() < giveUp;
       done = a.presentDone.load()) {
    FutexWait(a.presentDone, done, 20);
  }
}

void PresentClient::Pace(double ms) {
  const double start = MonotonicMs();
  Present();
  SleepMs(start + ms - MonotonicMs());
}

void PresentClient::Tone(double hertz, double ticks) {
  AskForTone(TheAdapter(), hertz, ticks * kMsPerTick);
  Present();
  SleepMs(ticks * kMsPerTick);
}

std::int64_t PresentClient::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm local {};
  localtime_r(&ts.tv_sec, &local);
  return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000LL + ts.tv_nsec / 1000000;
}

}  // namespace skw
