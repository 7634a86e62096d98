// Direct video writes and the scan-line delay.
#include <gtest/gtest.h>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "screen/direct_video.h"

namespace skw {
namespace {

// Every test starts in colour text mode, and the checks on untouched cells count on the attribute
// 0x07 there.
class DirectVideoTest : public testing::Test {
 protected:
  void SetUp() override { bios::SetMode(bios::kColourText); }
  std::uint8_t* video = TheAdapter().video;
};

TEST_F(DirectVideoTest, MakeAttributeKeepsAllFourBackgroundBits) {
  // Foreground 20 has bit 4 set, so it gives 128 + 1 x 16 + 4 = 0x94. Background 9 reaches bit 7
  // by itself: 9 x 16 + 7 = 0x97.
  const std::tuple<int, int, int> cases[] = {{14, 1, 0x1E}, {20, 1, 0x94}, {7, 9, 0x97}, {0, 7, 0x70}};
  for (const auto& [fg, bg, expected] : cases) {
    std::int16_t attribute = 0;
    MakeAttribute(static_cast<std::int16_t>(fg), static_cast<std::int16_t>(bg), attribute);
    EXPECT_EQ(attribute, expected) << fg << " on " << bg;
  }
}

TEST_F(DirectVideoTest, FillAttributesTouchesOnlyAttributeBytes) {
  video[0] = 'A';
  FillAttributes(1, 1, 1, 80, 0x4E, 0, 1);
  for (int c = 0; c < 80; ++c) EXPECT_EQ(video[c * 2 + 1], 0x4E);
  EXPECT_EQ(video[0], 'A');
  // Byte 161 is the attribute of row 2's first cell, just past the filled row.
  EXPECT_EQ(video[161], 0x07);
}

TEST_F(DirectVideoTest, FillAttributesOnPageOneStartsAt4096) {
  FillAttributes(1, 1, 1, 1, 0x21, 1, 1);
  EXPECT_EQ(video[4097], 0x21);
  EXPECT_EQ(video[1], 0x07);
}

TEST_F(DirectVideoTest, WriteTextAtRunsOnIntoTheNextRow) {
  // Column 79 starts at byte 156, so two characters fit and the third lands at byte 160, in row 2.
  // The carriage return must be stored as a character.
  WriteTextAt("abc\rd", 1, 79, 0x1F, 0, 1);
  EXPECT_EQ(video[78 * 2], 'a');
  EXPECT_EQ(video[79 * 2], 'b');
  EXPECT_EQ(video[80 * 2], 'c');
  EXPECT_EQ(video[81 * 2], '\r');
  EXPECT_EQ(video[82 * 2 + 1], 0x1F);
}

TEST_F(DirectVideoTest, MonochromeAdapterUsesSegmentB000AndIgnoresThePage) {
  // The CRTC port in the BIOS data selects the segment, so changing it is enough here. Page 1 is
  // passed below to show that it adds no offset.
  SetBiosWord(bda::kCrtcPort, 0x3B4);
  FillAttributes(1, 1, 1, 2, 0x70, 1, 0);
  WriteTextAt("m", 2, 1, 0x0F, 1, 0);
  const std::uint8_t* mono = VideoSegment(kMonoSegment);
  EXPECT_EQ(mono[1], 0x70);
  EXPECT_EQ(mono[160], 'm');
  EXPECT_EQ(video[1], 0x07);
  SetBiosWord(bda::kCrtcPort, 0x3D4);
}

TEST_F(DirectVideoTest, ScanLineWaitsCountTwentyFiveLinesPerStep) {
  // 31.5 kHz: n = 1 waits 50 lines (1.6 ms), n = 15 waits 400 (12.7 ms).
  const std::pair<int, int> cases[] = {{0, 0}, {1, 2}, {15, 13}};
  for (const auto& [n, ms] : cases) {
    const auto before = TheAdapter().clockMs.load();
    WaitScanLines(n);
    // The expected values are the waits rounded to whole milliseconds; n = 0 returns before any
    // pacing.
    EXPECT_EQ(TheAdapter().clockMs.load() - before, ms) << "n = " << n;
  }
}

}  // namespace
}  // namespace skw
