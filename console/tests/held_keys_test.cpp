// Keys held for the 15-key buffer: all of them reach it, in order, as the
// program takes keys out; a flush drops those held since before it, and
// not those that come after.
#include "console/held_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "console/real_clock.h"
#include "platform/adapter.h"
#include "platform/key_buffer.h"

namespace skw {
namespace {

// The next key, waiting for the feeder a while.
KeyCode Take() {
  KeyCode key;
  for (int i = 0; i < 2000 && !PopKey(key); ++i) SleepMs(1);
  return key;
}

TEST(HeldKeys, AllArriveInOrderAndAFlushDropsThoseHeldBeforeIt) {
  CreateAdapter();
  int roomAgain = 0;
  HeldKeys held([&roomAgain] { ++roomAgain; });
  std::thread feeder([&held] { held.Feed(); });
  const std::string paste = "Rustgleam of the Drowned Lantern Crew";
  for (char c : paste) held.Add(CharacterKey(c));
  std::string got;
  for (std::size_t i = 0; i < paste.size(); ++i) got += Take();
  EXPECT_EQ(got, paste);

  // 20 keys: 15 in the buffer, 5 held; the flush takes all of them, and a
  // key typed after it comes through.
  for (int i = 0; i < 20; ++i) held.Add("x");
  for (int i = 0; i < 200 && !KeyWaiting(); ++i) SleepMs(1);
  SleepMs(20);
  DropKeys();
  held.Add("y");
  EXPECT_EQ(Take(), "y");
  KeyCode none;
  SleepMs(20);
  EXPECT_FALSE(PopKey(none)) << none;

  // More than the console holds: it is told when there is room again.
  for (std::size_t i = 0; i < HeldKeys::kMostHeld + kKeyBufferKeys; ++i) held.Add("z");
  for (int i = 0; i < 200 && !held.Full(); ++i) SleepMs(1);
  EXPECT_TRUE(held.Full());
  for (int i = 0; i < 20; ++i) Take();
  for (int i = 0; i < 200 && roomAgain == 0; ++i) SleepMs(1);
  EXPECT_FALSE(held.Full());
  EXPECT_EQ(roomAgain, 1);
  held.Stop();
  feeder.join();
}

}  // namespace
}  // namespace skw
