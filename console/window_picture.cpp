#include "console/window_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace skw {
namespace {

using render::Pixel;

// Text rows are at most 16 scan lines: changes closer than that are drawn
// and sent as one box.
constexpr int kJoinLines = 16;

// `weight` 256ths of b and the rest of a, for each of the three colours.
Pixel Blend(Pixel a, Pixel b, std::uint32_t weight) {
  if (weight == 0 || a == b) return a;
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t redBlue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8 & 0xFF00FF;
  const std::uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8 & 0x00FF00;
  return redBlue | green;
}

}  // namespace

std::vector<Box> ChangedDots(const Pixel* before, const Pixel* now, int width, int height) {
  std::vector<Box> boxes;
  int left = width, right = -1, top = -1, bottom = -1;
  auto close = [&] {
    if (top >= 0) boxes.push_back({left, top, right - left + 1, bottom - top + 1});
    left = width;
    right = top = bottom = -1;
  };
  for (int y = 0; y < height; ++y) {
    const Pixel* a = before + static_cast<std::ptrdiff_t>(y) * width;
    const Pixel* b = now + static_cast<std::ptrdiff_t>(y) * width;
    if (std::memcmp(a, b, width * sizeof(Pixel)) == 0) continue;
    int first = 0, last = width - 1;
    while (a[first] == b[first]) ++first;
    while (a[last] == b[last]) --last;
    if (top >= 0 && y - bottom > kJoinLines) close();
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  close();
  return boxes;
}

WindowPicture::WindowPicture(int dotsWidth, int dotsHeight, int windowWidth, int windowHeight, bool square)
    : dotsWidth_(dotsWidth) {
  int shownWidth, shownHeight, scaleX, scaleY;
  if (square) {
    scaleX = scaleY = std::max(1, std::min(windowWidth / dotsWidth, windowHeight / dotsHeight));
    shownWidth = dotsWidth * scaleX;
    shownHeight = dotsHeight * scaleY;
  } else {
    shownWidth = std::max(1, std::min(windowWidth, windowHeight * 4 / 3));
    shownHeight = std::max(1, shownWidth * 3 / 4);
    // Scaled up to at least the picture's size, then filtered down to it.
    scaleX = std::max(1, (shownWidth + dotsWidth - 1) / dotsWidth);
    scaleY = std::max(1, (shownHeight + dotsHeight - 1) / dotsHeight);
  }
  columns_ =
      Taps(dotsWidth, windowWidth, (windowWidth - shownWidth) / 2, shownWidth, scaleX, dotsWidth * scaleX);
  lines_ = Taps(dotsHeight, windowHeight, (windowHeight - shownHeight) / 2, shownHeight, scaleY,
                dotsHeight * scaleY);
  const Span across = Reaching(columns_, 0, dotsWidth - 1), down = Reaching(lines_, 0, dotsHeight - 1);
  area_ = {across.begin, down.begin, across.count, down.count};
}

// For each of `pixels` window pixels: the picture, `shown` pixels from
// `offset` on, samples at its pixels' centres the dots scaled up `scale`
// times (`scaled` in all) and blends the two nearest, as a linear filter
// does.
std::vector<WindowPicture::Tap> WindowPicture::Taps(int dots, int pixels, int offset, int shown, int scale,
                                                    int scaled) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(0, pixels)));
  for (int p = 0; p < pixels; ++p) {
    const int i = p - offset;
    if (i < 0 || i >= shown) continue;
    const double at = (i + 0.5) * scaled / shown - 0.5;
    const double below = std::floor(at);
    const int first = std::clamp(static_cast<int>(below), 0, scaled - 1) / scale;
    const int second = std::clamp(static_cast<int>(below) + 1, 0, scaled - 1) / scale;
    Tap& tap = taps[static_cast<std::size_t>(p)];
    tap.first = std::min(first, dots - 1);
    tap.second = std::min(second, dots - 1);
    tap.weight = tap.first == tap.second ? 0 : static_cast<std::uint32_t>(std::lround((at - below) * 256));
  }
  return taps;
}

// The window pixels whose taps reach a dot from `first` to `last`; the taps
// go up with the pixels.
WindowPicture::Span WindowPicture::Reaching(const std::vector<Tap>& taps, int first, int last) {
  int begin = -1, end = -1;
  for (int p = 0; p < static_cast<int>(taps.size()); ++p) {
    const Tap& tap = taps[static_cast<std::size_t>(p)];
    if (tap.first < 0) continue;
    const bool reaches = tap.second >= first && tap.first <= last;
    if (reaches && begin < 0) begin = p;
    if (reaches) end = p;
  }
  return begin < 0 ? Span{} : Span{begin, end - begin + 1};
}

Box WindowPicture::Showing(const Box& dots) const {
  if (dots.Empty()) return {};
  const Span across = Reaching(columns_, dots.x, dots.x + dots.width - 1);
  const Span down = Reaching(lines_, dots.y, dots.y + dots.height - 1);
  return {across.begin, down.begin, across.count, down.count};
}

void WindowPicture::Draw(const Pixel* dots, const Box& pixels, Pixel* out, int pitch) const {
  for (int y = 0; y < pixels.height; ++y) {
    Pixel* to = out + static_cast<std::ptrdiff_t>(y) * pitch;
    const Tap& line = lines_[static_cast<std::size_t>(pixels.y + y)];
    if (line.first < 0) {
      std::fill(to, to + pixels.width, Pixel{0});
      continue;
    }
    const Pixel* upper = dots + static_cast<std::ptrdiff_t>(line.first) * dotsWidth_;
    const Pixel* lower = dots + static_cast<std::ptrdiff_t>(line.second) * dotsWidth_;
    for (int x = 0; x < pixels.width; ++x) {
      const Tap& column = columns_[static_cast<std::size_t>(pixels.x + x)];
      if (column.first < 0) {
        to[x] = 0;
        continue;
      }
      const Pixel top = Blend(upper[column.first], upper[column.second], column.weight);
      to[x] = line.weight == 0
                  ? top
                  : Blend(top, Blend(lower[column.first], lower[column.second], column.weight), line.weight);
    }
  }
}

}  // namespace skw
