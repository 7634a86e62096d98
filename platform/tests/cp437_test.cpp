// The one UTF-8 decoder: the shortest form of each code point only.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace skw::cp437 {
namespace {

TEST(DecodeUtf8Test, TakesShortestFormsAndRefusesTheRest) {
  struct Case {
    std::string bytes;
    char32_t expected;  // 0: refused
  } cases[] = {
      {"A", U'A'},
      {"\xC3\xA9", U'\u00E9'},
      {"\xE2\x96\x91", U'\u2591'},
      {"\xF0\x9F\x98\x80", U'\U0001F600'},
      {"\xC3", 0},              // cut short
      {"\xE2\x96", 0},          // cut short
      {"\xA9", 0},              // a continuation byte alone
      {"\xC3(", 0},             // a broken continuation
      {"\xC0\xAF", 0},          // "/" overlong
      {"\xE0\x80\xAF", 0},      // "/" overlong
      {"\xF0\x82\x82\xAC", 0},  // overlong
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    std::size_t i = 0;
    const auto cp = DecodeUtf8(c.bytes, i);
    if (c.expected == 0) {
      EXPECT_FALSE(cp);
      EXPECT_EQ(i, 0u);
    } else {
      ASSERT_TRUE(cp);
      EXPECT_EQ(*cp, c.expected);
      EXPECT_EQ(i, c.bytes.size());
    }
  }
  EXPECT_EQ(FromUtf8("\xE2\x96\x91 A"), std::string("\xB0 A"));
  EXPECT_FALSE(FromUtf8("\xC0\xA0"));
}

}  // namespace
}  // namespace skw::cp437
