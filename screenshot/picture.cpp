/*
 * Turns a text screen into a file's bytes by one of two routes and writes them out. For a picture,
 * Draw packs the screen into 4-bit colour numbers, Crop cuts whichever form it is given, ToAspect
 * blends dots and so needs and returns RGB, and WritePng encodes the result. Crop has to come
 * before ToAspect, because it finds its cells by their size at scale 1. HtmlPage makes no picture
 * at all but reads the cells directly. Both routes end in WriteWhole, which leaves the naming and
 * replacing of the file to OutputFile.
 */
#include "screenshot/picture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/cp437.h"
#include "screenshot/output_file.h"
#include "screenshot/png_file.h"

namespace skw::shot {
namespace {

constexpr int kAspectWidth = 960;    // 720 x 400 at 4:3 is 960 x 720
constexpr int kAspectLinesPer5 = 9;  // every 5 scan lines become 9 (400 -> 720)

// One axis of an area-weighted resampling: for each output pixel, the
// source pixels it covers and how much of each.
struct Span {
  // Source pixel of weights[0]; weights[k] belongs to pixel first + k.
  int first = 0;
  std::vector<double> weights;
};

// Output pixel i covers the source from i * step to (i + 1) * step, and each weight is the covered
// part divided by step, so a span's weights add up to 1. From 720 to 960 the step is 0.75: output
// pixel 1 covers 0.75 to 1.5, which is 1/3 of source pixel 0 and 2/3 of pixel 1.
std::vector<Span> Spans(int from, int to) {
  std::vector<Span> spans(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double a = i * step, b = (i + 1) * step;
    Span& s = spans[static_cast<std::size_t>(i)];
    s.first = static_cast<int>(a);
    // The test against `from` matters at the last pixel, where rounding can put b a hair past the
    // end and would add a source pixel that does not exist.
    for (int j = s.first; j < b && j < from; ++j)
      s.weights.push_back((std::min<double>(b, j + 1) - std::max<double>(a, j)) / step);
  }
  return spans;
}

// The RGB each of the 16 text colours shows on the screen.
void TextColours(const render::TextScreen& screen, render::Pixel* colours) {
  for (int c = 0; c < 16; ++c) {
    colours[c] = render::PixelOf(screen.palette[c]);
  }
}

// The buffer holds exactly "#", six digits and the terminator; the mask keeps the number to six
// digits.
std::string Hex(render::Pixel p) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", p & 0xFFFFFF);
  return text;
}

}  // namespace

Picture InRgb(const Picture& picture) {
  if (picture.scanLines.empty()) return picture;
  Picture out;
  out.width = picture.width;
  out.height = picture.height;
  out.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) out.pixels.push_back(picture.palette[NumberAt(picture, x, y)]);
  return out;
}

Picture Draw(const render::TextScreen& screen) {
  Picture p;
  p.width = render::WidthOf(screen);
  p.height = render::HeightOf(screen);
  const std::size_t lineBytes = ScanLineBytes(p.width);
  p.scanLines.resize(lineBytes * p.height);
  p.palette.resize(16);
  TextColours(screen, p.palette.data());
  // Drawn in colours of its own whose colour c is blue level c, each dot
  // says which text colour it shows. A row of cells at a time, so that its
  // dots are still in the cache when they become numbers.
  render::TextScreen line = screen;
  // A pixel's lowest byte is its blue, so the narrowing cast further down gets the colour number
  // back without a search of the palette.
  for (int c = 0; c < 16; ++c) line.palette[c] = render::Rgb{0, 0, static_cast<std::uint8_t>(c)};
  line.rows = 1;
  std::vector<render::Pixel> strip(static_cast<std::size_t>(p.width) * screen.lineHeight);
  const int pairs = p.width / 2;
  for (int row = 0; row < screen.rows; ++row) {
    line.cells = screen.cells + row * render::kColumns * 2;
    // Counted from the start of this row, so only the cursor's own row gets 0 to 79. Cell 165
    // becomes 85 in row 1, 5 in row 2 and -75 in row 3, and is shown in row 2 alone.
    line.cursorCell = screen.cursorCell - row * render::kColumns;
    line.cursorShown = screen.cursorShown && line.cursorCell >= 0 && line.cursorCell < render::kColumns;
    render::Render(line, {}, strip.data());
    std::uint8_t* out = p.scanLines.data() + lineBytes * screen.lineHeight * row;
    for (const render::Pixel* dots = strip.data(); dots != strip.data() + strip.size(); dots += p.width) {
      // Bytes first, then pairs of them (80 cells of 8 or 9 dots come out
      // even): two plain loops the compiler turns into vector code.
      std::uint8_t numbers[render::kWidth];
      for (int x = 0; x < p.width; ++x) numbers[x] = static_cast<std::uint8_t>(dots[x]);
      *out++ = 0;
      for (int x = 0; x < pairs; ++x)
        out[x] = static_cast<std::uint8_t>(numbers[2 * x] << 4 | numbers[2 * x + 1]);
      // Lands on the next line's filter byte only because the width is even: 720 dots are 360
      // bytes after the filter byte, 361 in all.
      out += pairs;
    }
  }
  return p;
}

Picture Crop(const Picture& whole, int cellWidth, int lineHeight, const CellBlock& block) {
  Picture out;
  out.palette = whole.palette;
  out.width = block.width * cellWidth;
  out.height = block.height * lineHeight;
  const int left = (block.column - 1) * cellWidth, top = (block.row - 1) * lineHeight;
  if (!whole.pixels.empty()) {
    out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
    for (int y = top; y < top + out.height; ++y) {
      const auto line = whole.pixels.begin() + static_cast<std::ptrdiff_t>(y) * whole.width + left;
      out.pixels.insert(out.pixels.end(), line, line + out.width);
    }
  }
  if (!whole.scanLines.empty()) {
    const std::size_t lineBytes = ScanLineBytes(out.width);
    // The zeros serve as the filter bytes, as the ground the halves are ORed into, and as the
    // spare low half when the width is odd.
    out.scanLines.assign(lineBytes * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
      std::uint8_t* line = out.scanLines.data() + lineBytes * y + 1;
      // Copied dot by dot because a block may start in the middle of a byte: with 9-dot cells
      // column 2 starts at dot 9, the low half of byte 4, and has to move to a high half.
      for (int x = 0; x < out.width; ++x)
        line[x / 2] |= static_cast<std::uint8_t>(NumberAt(whole, left + x, top + y) << (x % 2 ? 0 : 4));
    }
  }
  return out;
}

Picture ToAspect(const Picture& square, int lineWidth) {
  // InRgb returns a picture without scan lines, so this calls itself only once.
  if (!square.scanLines.empty()) return ToAspect(InRgb(square), lineWidth);
  Picture out;
  // Scaled by the full screen's line, not the picture's own width, so a cropped block keeps the
  // screen's proportions: 90 dots of a 720-dot line become 120. Fractions are dropped here and
  // below (16 lines give 28), and Spans then fits the source to the whole size.
  out.width = square.width * kAspectWidth / lineWidth;
  out.height = square.height * kAspectLinesPer5 / 5;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  const auto across = Spans(square.width, out.width), down = Spans(square.height, out.height);
  // Sums of red, green and blue for one output line, kept as fractions so that rounding happens
  // once, at the end.
  std::vector<double> row(static_cast<std::size_t>(out.width) * 3);
  for (int y = 0; y < out.height; ++y) {
    std::fill(row.begin(), row.end(), 0.0);
    const Span& v = down[static_cast<std::size_t>(y)];
    for (std::size_t k = 0; k < v.weights.size(); ++k) {
      const render::Pixel* src = &square.pixels[static_cast<std::size_t>(v.first + k) * square.width];
      for (int x = 0; x < out.width; ++x) {
        const Span& h = across[static_cast<std::size_t>(x)];
        for (std::size_t m = 0; m < h.weights.size(); ++m) {
          const render::Pixel p = src[h.first + m];
          const double w = v.weights[k] * h.weights[m];
          row[x * 3] += w * (p >> 16 & 0xFF);
          row[x * 3 + 1] += w * (p >> 8 & 0xFF);
          row[x * 3 + 2] += w * (p & 0xFF);
        }
      }
    }
    for (int x = 0; x < out.width; ++x) {
      // The weights add up to 1, so a sum stays within 255 and adding a half rounds it without
      // spilling over.
      auto level = [&](int c) { return static_cast<render::Pixel>(row[x * 3 + c] + 0.5) & 0xFF; };
      out.pixels[static_cast<std::size_t>(y) * out.width + x] = level(0) << 16 | level(1) << 8 | level(2);
    }
  }
  return out;
}

bool WritePng(const Picture& picture, const std::string& path, std::string& error) {
  return WriteWhole(EncodePng(picture), path, error);
}

std::string HtmlPage(const render::TextScreen& screen, const std::string& title) {
  render::Pixel colours[16];
  TextColours(screen, colours);
  std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                     "</title>\n<style>body{margin:0;background:#000}pre{margin:0;font:15px/18px monospace;"
                     "display:inline-block;background:" +
                     Hex(colours[0]) + "}</style></head>\n<body><pre>";
  for (int row = 0; row < screen.rows; ++row) {
    // No attribute equals -1, so every row opens a span at its first cell, and the closing tag
    // after the row always has its partner.
    int open = -1;  // the attribute of the run being written
    for (int column = 0; column < render::kColumns; ++column) {
      const std::uint8_t code = screen.cells[(row * render::kColumns + column) * 2];
      // Blinking cells show their foreground, as in the pictures; bit 7 is
      // kept only where it brightens the background.
      const std::uint8_t cell = screen.cells[(row * render::kColumns + column) * 2 + 1];
      // Where cells blink, 0x9F and 0x1F both become 0x1F and share one run.
      const int attribute = screen.blinks ? cell & 0x7F : cell;
      if (attribute != open) {
        if (open >= 0) page += "</span>";
        page += "<span style=\"color:" + Hex(colours[attribute & 15]) + ";background:" +
                Hex(colours[render::BackgroundOf(screen, static_cast<std::uint8_t>(attribute))]) + "\">";
        open = attribute;
      }
      const char32_t glyph = render::ShownGlyph(code);
      if (glyph == U'<') page += "&lt;";
      else if (glyph == U'>') page += "&gt;";
      else if (glyph == U'&') page += "&amp;";
      else cp437::AppendUtf8(page, glyph);
    }
    page += "</span>\n";
  }
  page += "</pre></body></html>\n";
  return page;
}

// On an early return the file is never committed, so its destructor removes the temporary and an
// existing regular file stays as it was. fwrite may only fill a buffer, so a full disk can first
// show in Commit, whose result must be passed on.
bool WriteWhole(const std::string& bytes, const std::string& path, std::string& error) {
  OutputFile file(path);
  if (!file.file()) {
    error = file.Error();
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.file()) != bytes.size()) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return file.Commit(error);
}

}  // namespace skw::shot
