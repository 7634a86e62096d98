// The screen-image file the programs and their tools exchange: FDh, then the
// segment, offset and length of a piece of video memory (little-endian
// words), then its bytes. DOS saves and loads any such piece; a screen file
// is the whole text screen as a program's end leaves it (SKW_SCREEN), read
// back by skwshot and the tests. The header, its rule and the screen file's
// rule live here only, so that writer and readers cannot disagree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/adapter.h"

namespace skw {

inline constexpr std::uint8_t kScreenImageMark = 0xFD;
inline constexpr std::size_t kScreenImageHeaderBytes = 7;

struct ScreenImageHeader {
  std::uint16_t segment = 0, offset = 0, length = 0;
};

inline std::array<std::uint8_t, kScreenImageHeaderBytes> EncodeScreenImageHeader(const ScreenImageHeader& h) {
  return {kScreenImageMark,
          static_cast<std::uint8_t>(h.segment),
          static_cast<std::uint8_t>(h.segment >> 8),
          static_cast<std::uint8_t>(h.offset),
          static_cast<std::uint8_t>(h.offset >> 8),
          static_cast<std::uint8_t>(h.length),
          static_cast<std::uint8_t>(h.length >> 8)};
}

// The header of the seven bytes at `bytes`; the mark is not looked at (DOS
// does not test it either).
inline ScreenImageHeader DecodeScreenImageHeader(const std::uint8_t* bytes) {
  return {static_cast<std::uint16_t>(bytes[1] | bytes[2] << 8),
          static_cast<std::uint16_t>(bytes[3] | bytes[4] << 8),
          static_cast<std::uint16_t>(bytes[5] | bytes[6] << 8)};
}

// The rule for every image: its bytes lie inside the video memory of the
// colour or the monochrome segment.
inline bool InVideoMemory(const ScreenImageHeader& h) {
  return (h.segment == kColourSegment || h.segment == kMonoSegment) &&
         h.offset + std::size_t{h.length} <= kVideoBytes;
}

// A screen file holds 80 columns of 25 or 50 rows at B800h:0 and nothing
// after them: at most this many bytes.
inline constexpr std::size_t ScreenFileBytes(int rows) {
  return kScreenImageHeaderBytes + static_cast<std::size_t>(rows) * 160;
}
inline constexpr std::size_t kLongestScreenFile = ScreenFileBytes(50);

// A screen file's header for `rows` rows of the colour screen.
inline ScreenImageHeader ScreenFileHeader(int rows) {
  return {kColourSegment, 0, static_cast<std::uint16_t>(rows * 160)};
}

enum class ScreenFileFault {
  kNone,
  kNotAScreen,  // no mark, or not 25 or 50 rows at B800h:0
  kWrongSize,   // the right header, but the bytes after it are short or long
};

// Whether the first bytes of a file of `size` bytes are a screen file's;
// `rows` is set from the header when they are. `bytes` may hold less than
// the file (a reader need take no more than kLongestScreenFile).
inline ScreenFileFault CheckScreenFile(std::string_view bytes, std::uint64_t size, int& rows) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (bytes.size() < kScreenImageHeaderBytes || b[0] != kScreenImageMark) return ScreenFileFault::kNotAScreen;
  const ScreenImageHeader h = DecodeScreenImageHeader(b);
  if (h.segment != kColourSegment || h.offset != 0 || (h.length != 25 * 160 && h.length != 50 * 160))
    return ScreenFileFault::kNotAScreen;
  rows = h.length / 160;
  return size == ScreenFileBytes(rows) && bytes.size() >= ScreenFileBytes(rows) ? ScreenFileFault::kNone
                                                                                : ScreenFileFault::kWrongSize;
}

}  // namespace skw
