// Keys a terminal sent that the keyboard buffer has no room for yet: held, in
// order, and put into the buffer as the program takes keys out, so that a
// paste arrives whole while the buffer still holds 15 keys as the PC's did.
// A flush of the buffer drops the held keys too. One thread adds keys, one
// (Feed) is the buffer's only writer.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/key_buffer.h"

namespace skw {

class HeldKeys {
 public:
  // Past this many held keys the console stops reading: the terminal keeps
  // the rest of its bytes until there is room.
  static constexpr std::size_t kMostHeld = 4096;

  // `roomAgain` is called (from Feed's thread) when the held keys fall below
  // kMostHeld again.
  explicit HeldKeys(std::function<void()> roomAgain) : roomAgain_(std::move(roomAgain)) {}

  void Add(const KeyCode& key);
  bool Full();
  // Puts the held keys into the buffer as it has room, until Stop; asleep
  // while there is nothing to do.
  void Feed();
  // Ends Feed and waits until it has returned; Feed must be running.
  void Stop();

 private:
  std::function<void()> roomAgain_;
  std::mutex lock_;
  struct Held {
    KeyCode key;
    std::uint32_t flushes;  // the buffer's flushes when it came
  };
  std::deque<Held> keys_;
  std::atomic<std::uint32_t> added_{0};  // a futex word: bumped by Add and Stop
  std::atomic<bool> running_{true};
  std::atomic<bool> fed_{false};  // Feed has returned
};

}  // namespace skw
