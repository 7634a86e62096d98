#include "screenshot/png_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace skw::shot {
namespace {

// Big-endian, as PNG and zlib write their numbers.
void PutWordTo(std::string& out, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(word >> shift & 0xFF);
}

// zlib at 7 with its largest hash: on text-mode pictures about a tenth
// smaller than its default level, for a little more time (8 and 9 cost two
// to five times as much for a few per cent more).
constexpr int kDeflateLevel = 7;
constexpr int kDeflateMemory = 8;
// A tall picture is compressed in pieces of about this many bytes at once,
// each with the 32 KB before it as its dictionary, as pigz does: the one
// stream PNG wants, in a fraction of the time, a few bytes larger a piece.
constexpr std::size_t kPieceBytes = 64 * 1024;
constexpr std::size_t kMostPieces = 8;
constexpr std::size_t kWindow = 32 * 1024;

// One piece as raw deflate: its blocks, ended on a byte boundary by a sync
// flush, or by the stream's end for the last. Empty when zlib failed.
std::string DeflatePiece(const std::uint8_t* data, std::size_t begin, std::size_t end, bool last) {
  z_stream z{};
  if (deflateInit2(&z, kDeflateLevel, Z_DEFLATED, -15, kDeflateMemory, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  const std::size_t dictionary = std::min(begin, kWindow);
  if (dictionary > 0) deflateSetDictionary(&z, data + begin - dictionary, static_cast<uInt>(dictionary));
  std::string out(deflateBound(&z, static_cast<uLong>(end - begin)) + 16, '\0');
  z.next_in = const_cast<Bytef*>(data + begin);
  z.avail_in = static_cast<uInt>(end - begin);
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  const bool done = last ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0;
  out.resize(done ? z.total_out : 0);
  deflateEnd(&z);
  return out;
}

// The zlib stream of `data`, in pieces at whole scan lines.
std::string Compress(const std::vector<std::uint8_t>& data, std::size_t lineBytes) {
  const std::size_t lines = data.size() / lineBytes;
  const std::size_t pieces =
      std::clamp<std::size_t>(data.size() / kPieceBytes, 1, std::min<std::size_t>(kMostPieces, lines));
  std::vector<std::string> packed(pieces);
  std::vector<uLong> sums(pieces);
  auto piece = [&](std::size_t k) {
    const std::size_t begin = lines * k / pieces * lineBytes;
    const std::size_t end = k + 1 == pieces ? data.size() : lines * (k + 1) / pieces * lineBytes;
    packed[k] = DeflatePiece(data.data(), begin, end, k + 1 == pieces);
    sums[k] = adler32_z(1, data.data() + begin, end - begin);
  };
  std::vector<std::thread> helpers;
  for (std::size_t k = 1; k < pieces; ++k) helpers.emplace_back(piece, k);
  piece(0);
  for (std::thread& helper : helpers) helper.join();
  std::string stream = {'\x78', '\xDA'};  // deflate, 32 KB window, a strong level
  uLong sum = 1;
  for (std::size_t k = 0; k < pieces; ++k) {
    if (packed[k].empty() && data.size() > 0) return {};
    stream += packed[k];
    const std::size_t begin = lines * k / pieces * lineBytes;
    const std::size_t end = k + 1 == pieces ? data.size() : lines * (k + 1) / pieces * lineBytes;
    sum = adler32_combine(sum, sums[k], static_cast<z_off_t>(end - begin));
  }
  PutWordTo(stream, static_cast<std::uint32_t>(sum));
  return stream;
}

void PutChunk(std::string& out, const char* type, const void* data, std::size_t size) {
  PutWordTo(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.append(type, 4);
  out.append(static_cast<const char*>(data), size);
  PutWordTo(out, static_cast<std::uint32_t>(
                     crc32_z(0, reinterpret_cast<const Bytef*>(out.data() + start), size + 4)));
}

// The colours of an RGB picture in the order met, and each dot as its
// index among them; false when there are more than 256.
bool IndexColours(const Picture& picture, std::vector<render::Pixel>& colours,
                  std::vector<std::uint8_t>& indices) {
  // Open addressing over a table four times the most colours a palette has.
  constexpr std::uint32_t kSlots = 1024;
  std::array<std::int16_t, kSlots> slots;
  std::array<render::Pixel, kSlots> keys;
  slots.fill(-1);
  indices.resize(picture.pixels.size());
  render::Pixel last = ~render::Pixel{0};
  std::uint8_t lastIndex = 0;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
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
    indices[i] = lastIndex;
  }
  return true;
}

// The scan lines as PNG stores them before compression: each a filter byte
// (0, none) and its dots, two indices to a byte at 4 bits.
std::vector<std::uint8_t> IndexLines(int width, int height, int bits, const std::uint8_t* indices) {
  const std::size_t lineBytes = 1 + (static_cast<std::size_t>(width) * bits + 7) / 8;
  std::vector<std::uint8_t> lines(lineBytes * height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* line = lines.data() + y * lineBytes;
    const std::uint8_t* dots = indices + static_cast<std::size_t>(y) * width;
    line[0] = 0;
    if (bits == 8) {
      std::copy(dots, dots + width, line + 1);
      continue;
    }
    for (int x = 0; x + 1 < width; x += 2)
      line[1 + x / 2] = static_cast<std::uint8_t>(dots[x] << 4 | dots[x + 1]);
    if (width % 2) line[lineBytes - 1] = static_cast<std::uint8_t>(dots[width - 1] << 4);
  }
  return lines;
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
  std::vector<render::Pixel> colours = picture.palette;
  std::vector<std::uint8_t> indices;
  const bool numbered = !picture.numbers.empty();
  const bool palette = numbered || IndexColours(picture, colours, indices);
  const int bits = numbered ? 4 : 8;
  const std::vector<std::uint8_t> lines = palette
                                              ? IndexLines(picture.width, picture.height, bits,
                                                           numbered ? picture.numbers.data() : indices.data())
                                              : RgbLines(picture);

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
  const std::string stream = Compress(lines, lines.size() / std::max(picture.height, 1));
  if (stream.empty()) return {};
  PutChunk(png, "IDAT", stream.data(), stream.size());
  PutChunk(png, "IEND", nullptr, 0);
  return png;
}

}  // namespace skw::shot
