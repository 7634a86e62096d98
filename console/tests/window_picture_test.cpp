// The window's picture of the VGA's dots: where it lies in windows of many
// sizes, that a showing drawn from the changed dots alone leaves the window
// as a whole drawing would, and the boxes of changed dots.
#include "console/window_picture.h"

#include <gtest/gtest.h>

#include <random>

namespace skw {
namespace {

using render::Pixel;
constexpr int kDotsWidth = render::kWidth, kDotsHeight = render::kHeight;

std::vector<Pixel> WholeWindow(const WindowPicture& picture, const std::vector<Pixel>& dots, int width,
                               int height) {
  std::vector<Pixel> window(static_cast<std::size_t>(width) * height, 0x123456);
  picture.Draw(dots.data(), {0, 0, width, height}, window.data(), width);
  return window;
}

TEST(WindowPicture, LiesCentredAtItsAspect) {
  // clang-format off
  const struct { int width, height; bool square; Box area; } cases[] = {
      {960, 720, false, {0, 0, 960, 720}},      // the window's size at start
      {1280, 1024, false, {0, 32, 1280, 960}},  // taller: black above and below
      {1920, 1080, false, {240, 0, 1440, 1080}},
      {720, 400, true, {0, 0, 720, 400}},       // square dots, scale 1
      {1500, 900, true, {30, 50, 1440, 800}},   // scale 2
      {700, 300, true, {0, 0, 700, 300}},       // smaller: scale 1, cut at the sides
      {180, 100, false, {23, 0, 133, 99}},      // the smallest window
  };
  // clang-format on
  for (const auto& c : cases) {
    const WindowPicture picture(kDotsWidth, kDotsHeight, c.width, c.height, c.square);
    EXPECT_EQ(picture.Area(), c.area) << c.width << " x " << c.height;
  }
}

TEST(WindowPicture, SquareDotsAreWholePixelBlocks) {
  std::vector<Pixel> dots(kDotsWidth * kDotsHeight);
  for (std::size_t i = 0; i < dots.size(); ++i) dots[i] = static_cast<Pixel>(i * 2654435761u) & 0xFFFFFF;
  const WindowPicture picture(kDotsWidth, kDotsHeight, 1500, 900, true);
  const std::vector<Pixel> window = WholeWindow(picture, dots, 1500, 900);
  const Box area = picture.Area();
  for (int y = 0; y < 900; ++y)
    for (int x = 0; x < 1500; ++x) {
      const bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
      const Pixel want = inside ? dots[(y - area.y) / 2 * kDotsWidth + (x - area.x) / 2] : 0;
      ASSERT_EQ(window[y * 1500 + x], want) << x << ", " << y;
    }
}

// Where the 4:3 filter blends two dots, the pixel lies between their
// colours; elsewhere it is a dot's own.
TEST(WindowPicture, FilterBlendsOnlyNeighbours) {
  std::vector<Pixel> dots(kDotsWidth * kDotsHeight, 0x000000);
  for (int y = 0; y < kDotsHeight; ++y)
    for (int x = 361; x < kDotsWidth; ++x) dots[y * kDotsWidth + x] = 0xFF8040;
  const WindowPicture picture(kDotsWidth, kDotsHeight, 960, 720, false);
  const std::vector<Pixel> window = WholeWindow(picture, dots, 960, 720);
  int blends = 0;
  for (int x = 0; x < 960; ++x) {
    const Pixel p = window[360 * 960 + x];
    if (x < 480) {
      EXPECT_EQ(p, 0u) << x;
    }
    if (x > 481) {
      EXPECT_EQ(p, 0xFF8040u) << x;
    }
    blends += p != 0 && p != 0xFF8040;
    // Every colour of a blend in the same proportion.
    const int red = p >> 16, green = p >> 8 & 255, blue = p & 255;
    EXPECT_NEAR(green, red / 2, 1) << x;
    EXPECT_NEAR(blue, red / 4, 1) << x;
  }
  EXPECT_EQ(blends, 1);
}

// The point of the boxes: drawing only the pixels that show the changed
// dots gives the window a whole drawing of the new frame gives it.
TEST(WindowPicture, ChangedDotsRedrawnAreTheWholeFrame) {
  std::mt19937 random(2027);
  std::vector<Pixel> before(kDotsWidth * kDotsHeight);
  for (Pixel& p : before) p = random() & 0xFFFFFF;
  // clang-format off
  const struct { int width, height; bool square; } windows[] = {
      {960, 720, false}, {1000, 601, false}, {640, 480, false}, {1440, 800, true}, {700, 300, true},
  };
  const std::vector<Box> changes[] = {
      {{0, 0, 1, 1}},                                      // a corner dot
      {{9 * 40, 16 * 12 + 14, 9, 2}},                      // a cursor's two lines
      {{45, 32, 171, 16}, {270, 192, 198, 16}, {450, 352, 198, 16}},  // blinking words
      {{kDotsWidth - 1, kDotsHeight - 1, 1, 1}},           // the other corner
  };
  // clang-format on
  for (const auto& w : windows) {
    const WindowPicture picture(kDotsWidth, kDotsHeight, w.width, w.height, w.square);
    for (const auto& change : changes) {
      std::vector<Pixel> now = before;
      for (const Box& b : change)
        for (int y = b.y; y < b.y + b.height; ++y)
          for (int x = b.x; x < b.x + b.width; ++x) now[y * kDotsWidth + x] ^= 0xFFFFFF;
      const std::vector<Box> changed = ChangedDots(before.data(), now.data(), kDotsWidth, kDotsHeight);
      std::vector<Pixel> window = WholeWindow(picture, before, w.width, w.height);
      for (const Box& dots : changed) {
        // A dot cut off by a small window shows nowhere.
        const Box p = picture.Showing(dots);
        if (p.Empty()) continue;
        picture.Draw(now.data(), p, window.data() + p.y * w.width + p.x, w.width);
      }
      EXPECT_TRUE(window == WholeWindow(picture, now, w.width, w.height))
          << w.width << " x " << w.height << ", " << change.size() << " changes";
    }
  }
}

TEST(WindowPicture, ChangedDotsAreBoxedByRuns) {
  constexpr int kWidth = 20, kHeight = 60;
  std::vector<Pixel> before(kWidth * kHeight, 7);
  EXPECT_TRUE(ChangedDots(before.data(), before.data(), kWidth, kHeight).empty());
  std::vector<Pixel> now = before;
  now[3 * kWidth + 5] = 1;    // line 3
  now[10 * kWidth + 12] = 1;  // line 10: within a text row of line 3, one box
  now[40 * kWidth + 0] = 1;   // line 40, far below: a box of its own
  now[41 * kWidth + 19] = 1;
  const std::vector<Box> want = {{5, 3, 8, 8}, {0, 40, 20, 2}};
  EXPECT_EQ(ChangedDots(before.data(), now.data(), kWidth, kHeight), want);
}

}  // namespace
}  // namespace skw
