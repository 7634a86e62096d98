#include "console/held_keys.h"

#include "console/real_clock.h"
#include "platform/adapter.h"
#include "platform/futex.h"

namespace skw {

void HeldKeys::Add(const KeyCode& key) {
  // Only a key the buffer takes: anything else would hold up those behind it.
  if (key.empty() || key.size() > 2) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    keys_.push_back({key, TheAdapter().keyFlushes.load()});
  }
  added_.fetch_add(1);
  FutexWakeAll(added_);
}

bool HeldKeys::Full() {
  std::lock_guard<std::mutex> hold(lock_);
  return keys_.size() >= kMostHeld;
}

void HeldKeys::Feed() {
  Adapter& a = TheAdapter();
  while (running_) {
    // Read before looking, so that a key added or taken meanwhile ends the wait.
    const std::uint32_t added = added_.load();
    const std::uint32_t head = a.keyHead.load();
    bool waitForRoom = false, roomAgain = false;
    {
      std::lock_guard<std::mutex> hold(lock_);
      const bool wasFull = keys_.size() >= kMostHeld;
      // Keys held since before the program's last flush go with it.
      const std::uint32_t flushes = a.keyFlushes.load();
      while (!keys_.empty() && keys_.front().flushes != flushes) keys_.pop_front();
      while (!keys_.empty() && PushKey(keys_.front().key)) keys_.pop_front();
      waitForRoom = !keys_.empty();
      roomAgain = wasFull && keys_.size() < kMostHeld;
    }
    if (roomAgain) roomAgain_();
    if (waitForRoom) FutexWait(a.keyHead, head, kForever);
    else FutexWait(added_, added, kForever);
  }
  fed_ = true;
}

void HeldKeys::Stop() {
  running_ = false;
  added_.fetch_add(1);
  // The wait for room cannot be told by its word: woken until it has ended.
  while (!fed_) {
    FutexWakeAll(added_);
    FutexWakeAll(TheAdapter().keyHead);
    SleepMs(1);
  }
}

}  // namespace skw
