// The picture a window shows of the VGA's dots, as plain code over memory:
// where the dots lie in a window of a given size, the window's pixels drawn
// from them, and which dots changed from one frame to the next, so that a
// showing draws and sends only the pixels that show those.
#pragma once

#include <cstdint>
#include <vector>

#include "render/text_renderer.h"

namespace skw {

// A rectangle of dots, or of a window's pixels.
struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const Box&) const = default;
};

// Boxes that hold every dot where `now` differs from `before` (both `width`
// x `height`, a line after another): one for each run of changed lines, as
// wide as the changes on them. Runs less than a text row apart are one box.
// None when nothing changed.
std::vector<Box> ChangedDots(const render::Pixel* before, const render::Pixel* now, int width, int height);

class WindowPicture {
 public:
  // Dots `dotsWidth` x `dotsHeight` in a window of `windowWidth` x
  // `windowHeight` pixels. With `square` each dot is k x k pixels, the
  // largest whole k that fits (at least 1). Otherwise the picture has the
  // 4:3 of a monitor, as large as the window holds it: the dots scaled up by
  // whole numbers (sharp), then down to the picture by a linear filter,
  // which softens only the edges between dots. The picture is centred; the
  // rest of the window is black.
  WindowPicture(int dotsWidth, int dotsHeight, int windowWidth, int windowHeight, bool square);

  // Where the picture lies, inside the window.
  Box Area() const { return area_; }
  // The window's pixels that show some dot of `dots`.
  Box Showing(const Box& dots) const;
  // The window's pixels of `pixels` (inside the window) drawn from `dots`
  // into `out`, which holds `pixels` with `pitch` pixels from a line to
  // the next.
  void Draw(const render::Pixel* dots, const Box& pixels, render::Pixel* out, int pitch) const;

 private:
  // A window pixel's column (or line) blends two of the dots' columns:
  // `weight` 256ths of `second` with the rest of `first`. `first` is -1
  // outside the picture.
  struct Tap {
    int first = -1, second = -1;
    std::uint32_t weight = 0;
  };
  // Window pixels from `begin` on, `count` of them, along one side.
  struct Span {
    int begin = 0, count = 0;
  };
  static std::vector<Tap> Taps(int dots, int pixels, int offset, int shown, int scale, int scaled);
  static Span Reaching(const std::vector<Tap>& taps, int first, int last);

  int dotsWidth_;
  Box area_;
  std::vector<Tap> columns_, lines_;
};

}  // namespace skw
