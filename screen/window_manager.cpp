#include "screen/window_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "screen/direct_video.h"

namespace skw {
namespace {

// Frame characters of styles 1..5, code page 437.
struct Frame {
  char topLeft, topEdge, topRight;
  char left, right;
  char bottomLeft, bottomEdge, bottomRight;
};

constexpr Frame kFrames[] = {
    {'\xDA', '\xC4', '\xBF', '\xB3', '\xB3', '\xC0', '\xC4', '\xD9'},  // single
    {'\xC9', '\xCD', '\xBB', '\xBA', '\xBA', '\xC8', '\xCD', '\xBC'},  // double
    {'\xD6', '\xC4', '\xB7', '\xBA', '\xBA', '\xD3', '\xC4', '\xBD'},  // double sides
    {'\xD5', '\xCD', '\xB8', '\xB3', '\xB3', '\xD4', '\xCD', '\xBE'},  // double top and bottom
    {'\xDC', '\xDC', '\xDC', '\xDD', '\xDE', '\xDF', '\xDF', '\xDF'},  // half blocks
};

constexpr char kShade = '\xB0';

struct Box {
  int top, left, bottom, right;
  bool operator==(const Box&) const = default;
};

// What stays the same for every box of one DrawWindow call.
struct Look {
  int frameStyle;
  int attribute;
  int titleAttribute;
  std::string_view title;
  int shadow;
  int page;
  int fastWrite;
};

void DrawShadow(const Box& b, const Look& look) {
  if (look.shadow == 0) return;
  if (look.shadow > 0) {
    for (int row = b.top; row <= b.bottom + 1; ++row)
      WriteTextAt("\xB0\xB0", row, b.left - 3, look.shadow, look.page, look.fastWrite);
    const std::string bottom(std::max(b.right - b.left + 3, 0), kShade);
    WriteTextAt(bottom, b.bottom + 2, b.left - 3, look.shadow, look.page, look.fastWrite);
    return;
  }
  // Attribute-only shadows leave the characters beneath readable, dimmed;
  // attribute 0 hides them.
  const int sa = look.shadow == -1 ? 0 : 8;
  if (look.shadow <= -3) {
    FillAttributes(b.top, b.right + 2, b.bottom + 1, b.right + 3, sa, look.page, look.fastWrite);
    FillAttributes(b.bottom + 2, b.left + 1, b.bottom + 2, b.right + 3, sa, look.page, look.fastWrite);
  } else {
    FillAttributes(b.top, b.left - 3, b.bottom + 1, b.left - 2, sa, look.page, look.fastWrite);
    FillAttributes(b.bottom + 2, b.left - 3, b.bottom + 2, b.right - 1, sa, look.page, look.fastWrite);
  }
}

// Frame, blank interior, title and shadow of one box, a text line per write.
void DrawBox(const Box& b, const Look& look) {
  const std::size_t n = std::max(b.right - b.left + 1, 0);
  std::string top, middle, bottom;
  if (look.frameStyle >= 1 && look.frameStyle <= 5) {
    const Frame& f = kFrames[look.frameStyle - 1];
    top = f.topLeft + std::string(n, f.topEdge) + f.topRight;
    middle = f.left + std::string(n, ' ') + f.right;
    bottom = f.bottomLeft + std::string(n, f.bottomEdge) + f.bottomRight;
  } else {
    top = middle = bottom = std::string(n + 2, ' ');
  }

  std::string_view title;
  if (!look.title.empty() && top.size() > 3) {
    title = look.title.substr(0, top.size() - 4);
    top.replace(1, title.size() + 2, "[" + std::string(title) + "]");
  }
  WriteTextAt(top, b.top - 1, b.left - 1, look.attribute, look.page, look.fastWrite);
  // The brackets keep the frame colour; the text gets its own.
  WriteTextAt(title, b.top - 1, b.left + 1, look.titleAttribute, look.page, look.fastWrite);

  for (int row = b.top; row <= b.bottom; ++row)
    WriteTextAt(middle, row, b.left - 1, look.attribute, look.page, look.fastWrite);
  WriteTextAt(bottom, b.bottom + 1, b.left - 1, look.attribute, look.page, look.fastWrite);
  DrawShadow(b, look);
}

int Attribute(int foreground, int background) {
  std::int16_t attribute = 0;
  MakeAttribute(static_cast<std::int16_t>(foreground), static_cast<std::int16_t>(background), attribute);
  return attribute;
}

// Colour numbers come as single-precision values; integer conversion rounds
// to nearest, halves to even.
int ColourNumber(float colour) { return static_cast<int>(std::nearbyint(colour)); }

void PrintAt(TextScreen& screen, int row, int column, int colour, std::string_view glyph) {
  screen.SetCursor(row, column);
  screen.SetColour(colour, 0);
  screen.PrintLine(glyph);
}

}  // namespace

void DrawWindow(int top, int left, int bottom, int right, int frameStyle, int foreground, int background,
                int explodeDelay, int shadow, int titleColour, std::string_view title, int page,
                int fastWrite, const WindowStepWatcher& watcher) {
  const Look look{
      frameStyle, Attribute(foreground, background), Attribute(titleColour, background), title, shadow, page,
      fastWrite};
  const Box window{top, left, bottom, right};
  auto draw = [&](const Box& box) {
    DrawBox(box, look);
    if (watcher) watcher();
  };
  if (explodeDelay == 0) {
    draw(window);
    return;
  }

  // The longer side grows by the rounded ratio of the sides, so that both
  // reach the window together. A side of no cells divides as one.
  const int w = right - left + 1, h = bottom - top + 1;
  Box box{top + h / 2, left + w / 2, bottom - h / 2, right - w / 2};
  int rowStep = 1, columnStep = 1;
  if (w < h) rowStep = std::max((w / 2 + h) / std::max(w, 1), 1);
  else columnStep = std::max((h / 2 + w) / std::max(h, 1), 1);
  do {
    box.top = std::max(box.top - rowStep, top);
    box.left = std::max(box.left - columnStep, left);
    box.bottom = std::min(box.bottom + rowStep, bottom);
    box.right = std::min(box.right + columnStep, right);
    draw(box);
    if (explodeDelay > 0) WaitScanLines(explodeDelay);
  } while (box != window);
}

void DrawBevelBox(TextScreen& screen, int colour, float mid, float light, float dark, int top, int bottom,
                  int left, int right) {
  DrawWindow(top, left, bottom, right, 5, colour, colour, 15, 0, colour, {}, 0, 1);

  constexpr std::string_view kLowerHalf = "\xDC", kUpperHalf = "\xDF", kFull = "\xDB";
  const int m = ColourNumber(mid), l = ColourNumber(light), d = ColourNumber(dark);
  PrintAt(screen, top - 2, left - 2, l, kLowerHalf);
  PrintAt(screen, top - 2, right + 2, m, kLowerHalf);
  PrintAt(screen, bottom + 2, left - 2, m, kUpperHalf);
  PrintAt(screen, bottom + 2, right + 2, d, kUpperHalf);
  for (int column = left - 1; column <= right + 1; ++column) {
    PrintAt(screen, top - 2, column, l, kLowerHalf);
    PrintAt(screen, bottom + 2, column, d, kUpperHalf);
  }
  // The last line end leaves the cursor at column 1 of row bottom + 2 and
  // the colour at 7 on 0.
  for (int row = top - 1; row <= bottom + 1; ++row) {
    PrintAt(screen, row, left - 2, l, kFull);
    PrintAt(screen, row, right + 2, d, kFull);
    PrintAt(screen, row, left - 3, 7, " ");
    PrintAt(screen, row, right + 3, 7, " ");
  }
}

}  // namespace skw
