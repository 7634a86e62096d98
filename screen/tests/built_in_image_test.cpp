// Pictures drawn from their stored form into either text segment, compared
// byte by byte with both segments as they should be.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "screen/built_in_image.h"
#include "screen/text_screen.h"

namespace skw {
namespace {

constexpr std::size_t kSegmentBytes = 8000;  // 80 x 50 cells
constexpr std::uint8_t kOldChar = '.', kOldAttr = 0x1E;

// The stored form of a picture: width, height, length words, then the cells.
// Cell (r, c) holds the letter of its row and its column as attribute, so a
// misplaced cell shows where it came from.
std::vector<std::uint8_t> StoredImage(int width, int height) {
  const int length = width * height * 2;
  std::vector<std::uint8_t> stored = {
      static_cast<std::uint8_t>(width),  static_cast<std::uint8_t>(width >> 8),
      static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8),
      static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)};
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      stored.push_back(static_cast<std::uint8_t>('A' + r));
      stored.push_back(static_cast<std::uint8_t>(c + 1));
    }
  }
  return stored;
}

std::vector<std::uint8_t> OldScreen() {
  std::vector<std::uint8_t> bytes(kSegmentBytes);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    bytes[i] = kOldChar;
    bytes[i + 1] = kOldAttr;
  }
  return bytes;
}

void Fill(std::uint16_t segment, const std::vector<std::uint8_t>& bytes) {
  std::memcpy(VideoSegment(segment), bytes.data(), bytes.size());
}

std::vector<std::uint8_t> Segment(std::uint16_t segment) {
  const std::uint8_t* at = VideoSegment(segment);
  return {at, at + kSegmentBytes};
}

// The first differing byte, as row, column and which half of the cell.
std::string Diff(const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& actual) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == actual[i]) continue;
    return "row " + std::to_string(i / 160 + 1) + " column " + std::to_string(i % 160 / 2 + 1) +
           (i % 2 ? " attribute " : " character ") + std::to_string(actual[i]) + ", wanted " +
           std::to_string(expected[i]);
  }
  return "";
}

TEST(BuiltInImageTest, DrawsRowsAt160ByteStrideIntoTheModesSegment) {
  struct Case {
    const char* name;
    std::uint8_t mode;
    int rows;
    int width, height;
    std::uint16_t offset;
    std::uint16_t segment;
  };
  // clang-format off
  const Case cases[] = {
      {"79 x 8 leaves column 80", bios::kColourText, 25, 79, 8, 0, kColourSegment},
      {"BIOS mode 2", 2, 25, 79, 8, 0, kColourSegment},
      {"monochrome", bios::kMonoText, 25, 79, 8, 0, kMonoSegment},
      {"80 x 25 in 50 rows fills the top half", bios::kColourText, 50, 80, 25, 0, kColourSegment},
      {"offset to row 3, column 5", bios::kColourText, 25, 10, 4, (2 * 80 + 4) * 2,
       kColourSegment},
  };
  // clang-format on
  for (const Case& c : cases) {
    bios::SetMode(c.mode);
    if (c.rows != 25) bios::SetTextRows(c.rows);
    TextScreen screen;
    screen.SetCursor(12, 7);
    screen.SetColour(10, 1);
    Fill(kColourSegment, OldScreen());
    Fill(kMonoSegment, OldScreen());
    const std::vector<std::uint8_t> stored = StoredImage(c.width, c.height);

    ShowImage(ImageAddress(stored.data()), c.offset, screen);

    std::vector<std::uint8_t> expected = OldScreen();
    for (int r = 0; r < c.height; ++r)
      std::memcpy(&expected[c.offset + r * 160], &stored[6 + r * c.width * 2], c.width * 2);
    const std::uint16_t other = c.segment == kColourSegment ? kMonoSegment : kColourSegment;
    EXPECT_EQ(Diff(expected, Segment(c.segment)), "") << c.name;
    EXPECT_EQ(Diff(OldScreen(), Segment(other)), "") << c.name << ": the other segment";
    EXPECT_EQ(screen.Row(), 12) << c.name;
    EXPECT_EQ(screen.Column(), 7) << c.name;
    EXPECT_EQ(screen.Attribute(), 0x1A) << c.name;
    EXPECT_EQ(BiosByte(bda::kCursorRow), 11) << c.name;
  }
}

TEST(BuiltInImageTest, OtherModesGetTheMessageAndNoPicture) {
  const std::uint8_t modes[] = {bios::kGraphics640, 1, 4};
  for (std::uint8_t mode : modes) {
    bios::SetMode(mode);
    TextScreen screen;
    screen.SetCursor(5, 1);
    Fill(kColourSegment, OldScreen());
    Fill(kMonoSegment, OldScreen());
    const std::vector<std::uint8_t> stored = StoredImage(79, 8);

    ShowImage(ImageAddress(stored.data()), 0, screen);

    std::vector<std::uint8_t> expected = OldScreen();
    const std::string message = "Unsupported Video Mode";
    for (std::size_t i = 0; i < message.size(); ++i) expected[4 * 160 + i * 2] = message[i];
    EXPECT_EQ(Diff(expected, Segment(kColourSegment)), "") << "mode " << int(mode);
    EXPECT_EQ(Diff(OldScreen(), Segment(kMonoSegment)), "") << "mode " << int(mode);
    // Carriage return and line feed: the DOS cursor is on the next row's start.
    EXPECT_EQ(BiosByte(bda::kCursorRow), 5) << "mode " << int(mode);
    EXPECT_EQ(BiosByte(bda::kCursorColumn), 0) << "mode " << int(mode);
  }
  bios::SetMode(bios::kColourText);
}

}  // namespace
}  // namespace skw
