// The BIOS keyboard buffer holds 15 keys, as the PC's did: the sixteenth key
// typed before any is read is dropped, and the fifteen come out in order.
#include <gtest/gtest.h>

#include <string>

#include "platform/key_buffer.h"

namespace skw {
namespace {

TEST(KeyBuffer, HoldsFifteenKeysAndDropsTheSixteenth) {
  DropKeys();
  const std::string typed = "abcdefghijklmnop";  // 16 keys
  for (std::size_t i = 0; i < typed.size(); ++i)
    EXPECT_EQ(PushKey(std::string(1, typed[i])), i < 15) << "key " << i + 1;
  std::string read;
  for (KeyCode key; PopKey(key);) read += key;
  EXPECT_EQ(read, typed.substr(0, 15));
  EXPECT_FALSE(KeyWaiting());
}

TEST(KeyBuffer, TakesKeysAgainOnceOneIsRead) {
  DropKeys();
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(PushKey(ExtendedKey(72)));
  KeyCode key;
  ASSERT_TRUE(PopKey(key));
  EXPECT_TRUE(PushKey("z"));
  EXPECT_FALSE(PushKey("y"));
  std::string last;
  while (PopKey(key)) last = key;
  EXPECT_EQ(last, "z");
}

}  // namespace
}  // namespace skw
