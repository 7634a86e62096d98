#include "screenshot/png_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screenshot/checksums.h"
#include "screenshot/deflate_stream.h"
#include "screenshot/scan_line_parse.h"

namespace skw::shot {
namespace {

// Big-endian, as PNG and zlib write their numbers.
void PutWordTo(std::string& out, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(word >> shift & 0xFF);
}

void PutChunk(std::string& out, const char* type, const void* data, std::size_t size) {
  PutWordTo(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.append(type, 4);
  out.append(static_cast<const char*>(data), size);
  PutWordTo(out, Crc32(out.data() + start, size + 4));
}

// An RGB picture of at most 256 colours as scan lines of 8-bit indices
// (each line a filter byte, 0, then its dots), its colours in the order met;
// false when there are more.
bool IndexColours(const Picture& picture, std::vector<render::Pixel>& colours,
                  std::vector<std::uint8_t>& lines) {
  // Open addressing over a table four times the most colours a palette has.
  constexpr std::uint32_t kSlots = 1024;
  std::array<std::int16_t, kSlots> slots;
  std::array<render::Pixel, kSlots> keys;
  slots.fill(-1);
  lines.resize((1 + static_cast<std::size_t>(picture.width)) * picture.height);
  std::uint8_t* out = lines.data();
  render::Pixel last = ~render::Pixel{0};
  std::uint8_t lastIndex = 0;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    if (i % picture.width == 0) *out++ = 0;
    const render::Pixel p = picture.pixels[i] & 0xFFFFFF;
    if (p != last) {
      std::uint32_t slot = (p * 0x9E3779B1u) >> 22;
      while (slots[slot] >= 0 && keys[slot] != p) slot = (slot + 1) % kSlots;
      if (slots[slot] < 0) {
        if (colours.size() == 256) return false;
        slots[slot] = static_cast<std::int16_t>(colours.size());
        keys[slot] = p;
        colours.push_back(p);
      }
      last = p;
      lastIndex = static_cast<std::uint8_t>(slots[slot]);
    }
    *out++ = lastIndex;
  }
  return true;
}

std::vector<std::uint8_t> RgbLines(const Picture& picture) {
  const std::size_t lineBytes = 1 + static_cast<std::size_t>(picture.width) * 3;
  std::vector<std::uint8_t> lines(lineBytes * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    std::uint8_t* line = lines.data() + y * lineBytes;
    const render::Pixel* dots = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
    line[0] = 0;
    for (int x = 0; x < picture.width; ++x) {
      line[1 + x * 3] = static_cast<std::uint8_t>(dots[x] >> 16);
      line[2 + x * 3] = static_cast<std::uint8_t>(dots[x] >> 8);
      line[3 + x * 3] = static_cast<std::uint8_t>(dots[x]);
    }
  }
  return lines;
}

}  // namespace

std::string EncodePng(const Picture& picture) {
  // A drawn picture's numbers are its indices at 4 bits; an RGB one gets a
  // palette of its own colours when they are few enough, 8 bits an index.
  const bool numbered = !picture.scanLines.empty();
  std::vector<render::Pixel> colours = picture.palette;
  std::vector<std::uint8_t> indexed;
  const bool palette = numbered || IndexColours(picture, colours, indexed);
  const int bits = numbered ? 4 : 8;
  const std::vector<std::uint8_t> rgb = palette ? std::vector<std::uint8_t>() : RgbLines(picture);
  const std::vector<std::uint8_t>& lines = numbered ? picture.scanLines : palette ? indexed : rgb;

  std::string png("\x89PNG\r\n\x1A\n", 8);
  std::string header;
  PutWordTo(header, static_cast<std::uint32_t>(picture.width));
  PutWordTo(header, static_cast<std::uint32_t>(picture.height));
  header += {static_cast<char>(bits), static_cast<char>(palette ? 3 : 2), 0, 0, 0};
  PutChunk(png, "IHDR", header.data(), header.size());
  if (palette) {
    std::string entries;
    for (const render::Pixel c : colours)
      entries +=
          {static_cast<char>(c >> 16 & 0xFF), static_cast<char>(c >> 8 & 0xFF), static_cast<char>(c & 0xFF)};
    PutChunk(png, "PLTE", entries.data(), entries.size());
  }
  const std::size_t lineBytes = lines.size() / static_cast<std::size_t>(std::max(picture.height, 1));
  const std::string stream =
      ZlibStream(ParseScanLines(lines.data(), lines.size(), lineBytes), lines.data(), lines.size());
  PutChunk(png, "IDAT", stream.data(), stream.size());
  PutChunk(png, "IEND", nullptr, 0);
  return png;
}

}  // namespace skw::shot
