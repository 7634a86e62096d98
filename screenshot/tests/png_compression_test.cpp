// The compression of skwshot's pictures against zlib's: its checksums are
// zlib's, and zlib inflates each of its streams to exactly its input,
// whatever mix of copies, literals, runs past the longest copy and skewed
// counts it has.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "screenshot/checksums.h"
#include "screenshot/deflate_stream.h"
#include "screenshot/scan_line_parse.h"

namespace skw::shot {
namespace {

constexpr std::size_t kLine = 361;  // a 720-dot scan line at 4 bits and its filter byte

std::vector<std::uint8_t> Inflated(const std::string& stream, std::size_t size) {
  std::vector<std::uint8_t> out(size + 1);
  uLongf got = out.size();
  const int r = uncompress(out.data(), &got, reinterpret_cast<const Bytef*>(stream.data()), stream.size());
  EXPECT_EQ(r, Z_OK);
  out.resize(r == Z_OK ? got : 0);
  return out;
}

std::string Stream(const std::vector<std::uint8_t>& data, std::size_t lineBytes = kLine) {
  return ZlibStream(ParseScanLines(data.data(), data.size(), lineBytes), data.data(), data.size());
}

// Scan lines of cells 9 dots wide: half-tones, blocks and letter-like rows
// in a few colours, with runs of one background, as drawn art has them.
std::vector<std::uint8_t> DrawnLines(int rows) {
  std::mt19937 random(1995);
  std::vector<std::uint8_t> lines;
  for (int row = 0; row < rows; ++row) {
    std::uint8_t glyphs[80][16], colours[80];
    for (int cell = 0; cell < 80; ++cell) {
      const unsigned kind = random() % 4;
      colours[cell] = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : colours[cell ? cell - 1 : 0]);
      for (int y = 0; y < 16; ++y)
        glyphs[cell][y] = kind == 0   ? 0
                          : kind == 1 ? (y % 2 ? 0xAA : 0x55)
                          : kind == 2 ? 0xFF
                                      : random() % 256;
    }
    for (int y = 0; y < 16; ++y) {
      std::vector<std::uint8_t> dots;
      for (int cell = 0; cell < 80; ++cell)
        for (int x = 0; x < 9; ++x) {
          const bool on = x < 8 && (glyphs[cell][y] >> (7 - x) & 1);
          dots.push_back(on ? colours[cell] & 0x0F : colours[cell] >> 4);
        }
      lines.push_back(0);
      for (std::size_t x = 0; x < dots.size(); x += 2)
        lines.push_back(static_cast<std::uint8_t>(dots[x] << 4 | dots[x + 1]));
    }
  }
  return lines;
}

// Lengths about the sixteen bytes of a step and the 5552 of a run between
// reductions, in bytes of 255, which make the sums largest.
TEST(PngChecksums, AreZlibs) {
  std::mt19937 random(3);
  for (const std::size_t size : {0, 1, 15, 16, 17, 5551, 5552, 5553, 5568, 100000}) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> full(size, 0xFF), noise(size);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    for (const auto& data : {full, noise}) {
      EXPECT_EQ(Adler32(data.data(), size), adler32(1, data.data(), static_cast<uInt>(size)));
      EXPECT_EQ(Crc32(data.data(), size), crc32(0, data.data(), static_cast<uInt>(size)));
    }
  }
}

TEST(DeflateStream, EveryInputComesBackWhole) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> noise(70000), skewed;
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  // Byte counts that grow as Fibonacci's numbers: the plain Huffman tree
  // of them is deeper than the 15 bits a code may have.
  for (int symbol = 0, a = 1, b = 1; symbol < 24; ++symbol, std::swap(a, b), b += a)
    for (int i = 0; i < a; ++i) skewed.push_back(static_cast<std::uint8_t>(symbol * 7));
  std::shuffle(skewed.begin(), skewed.end(), random);
  std::vector<std::uint8_t> farRepeat(noise.begin(), noise.begin() + 1000);
  farRepeat.resize(40000, 0x11);
  farRepeat.insert(farRepeat.end(), noise.begin(), noise.begin() + 1000);  // 39000 back: beyond the window
  const struct {
    const char* what;
    std::vector<std::uint8_t> data;
  } cases[] = {
      {"nothing", {}},
      {"one byte", {42}},
      {"a run far longer than a copy", std::vector<std::uint8_t>(100000, 0x77)},
      {"noise: literals only", noise},
      {"skewed counts", skewed},
      {"a repeat beyond the window", farRepeat},
      {"drawn scan lines", DrawnLines(60)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Inflated(Stream(c.data), c.data.size()), c.data);
  }
  // Lines of one byte, and of none (no line above to copy from).
  const std::vector<std::uint8_t> lines = DrawnLines(2);
  for (const std::size_t lineBytes : {1, 0})
    EXPECT_EQ(Inflated(Stream(lines, lineBytes), lines.size()), lines);
}

}  // namespace
}  // namespace skw::shot
