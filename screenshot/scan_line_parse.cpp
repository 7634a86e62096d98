#include "screenshot/scan_line_parse.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace skw::shot {
namespace {

constexpr std::size_t kWindow = 32768;  // the farthest a copy reaches back
// The chain holds the places of the last 16 KiB only: the copies it finds
// lie mostly in the same row of cells, and its tables stay a few pages.
constexpr std::size_t kChainWindow = 16384;
constexpr std::size_t kLongest = 258;
constexpr std::size_t kShortest = 3;
// A copy of 3 from farther than this costs more than its three literals.
constexpr std::size_t kFarForThree = 4096;
// The hash chain: heads for 4-byte keys, and how many earlier places are
// looked at after the newest: more while the copy found is short (letters,
// where the copies are a cell or two), fewer once it is not. Before it, the
// newest place of the same 8 bytes, where a long copy most likely starts.
constexpr int kHashBits = 12;
constexpr int kLongHashBits = 12;
constexpr int kStepsWhileShort = 16;
constexpr int kSteps = 4;
constexpr std::size_t kShort = 8;
// A copy this long is taken without looking along the chain; one shorter
// is weighed against the copy one byte on (lazy matching).
constexpr std::size_t kGoodEnough = 64;
// Of a copy's bytes, the first this many go into the hash chain: the rest is
// the same bytes as further back, which the chain already holds.
constexpr std::size_t kChainedOfCopy = 16;

inline std::size_t SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t most) {
  std::size_t n = 0;
  for (; n + 8 <= most; n += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) return n + (static_cast<unsigned>(__builtin_ctzll(x ^ y)) >> 3);
  }
  while (n < most && a[n] == b[n]) ++n;
  return n;
}

inline std::uint32_t HashOf(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return (v * 0x9E3779B1u) >> (32 - kHashBits);
}

inline std::uint32_t LongHashOf(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return static_cast<std::uint32_t>((v * 0x9E3779B97F4A7C15u) >> (64 - kLongHashBits));
}

class Parser {
 public:
  Parser(const std::uint8_t* data, std::size_t size, std::size_t lineBytes)
      : data_(data),
        size_(size),
        hashable_(size >= 4 ? size - 3 : 0),
        longHashable_(size >= 8 ? size - 7 : 0),
        near_{lineBytes, 2 * lineBytes, 4 * lineBytes, 8 * lineBytes, 16 * lineBytes, 1},
        heads_(new std::int32_t[std::size_t{1} << kHashBits]),
        before_(new std::uint16_t[kChainWindow]),
        longHeads_(new std::int32_t[std::size_t{1} << kLongHashBits]) {
    std::fill_n(heads_.get(), std::size_t{1} << kHashBits, -1);
    std::fill_n(longHeads_.get(), std::size_t{1} << kLongHashBits, -1);
  }

  std::vector<LzSymbol> Parse() {
    std::vector<LzSymbol> out;
    out.reserve(size_ / 16 + 16);
    std::size_t at = 0, distance = 0;
    std::size_t length = Longest(0, distance);
    while (at < size_) {
      if (length == 0) {
        out.push_back({data_[at], 0});
        ++at;
        length = at < size_ ? Longest(at, distance) : 0;
        continue;
      }
      if (length < kGoodEnough && at + 1 < size_) {
        std::size_t laterDistance;
        const std::size_t later = Longest(at + 1, laterDistance);
        if (later > length) {
          out.push_back({data_[at], 0});
          ++at;
          length = later, distance = laterDistance;
          continue;
        }
      }
      out.push_back({static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)});
      Chain(std::min(at + kChainedOfCopy, at + length));
      at += length;
      chained_ = std::max(chained_, at);
      length = at < size_ ? Longest(at, distance) : 0;
    }
    return out;
  }

 private:
  // Puts the places up to `end` into the hash chain.
  void Chain(std::size_t end) {
    for (end = std::min(end, hashable_); chained_ < end; ++chained_) {
      std::int32_t& head = heads_[HashOf(data_ + chained_)];
      const std::size_t back = head < 0 ? 0 : chained_ - static_cast<std::size_t>(head);
      before_[chained_ % kChainWindow] = static_cast<std::uint16_t>(back < kChainWindow ? back : 0);
      head = static_cast<std::int32_t>(chained_);
      if (chained_ < longHashable_)
        longHeads_[LongHashOf(data_ + chained_)] = static_cast<std::int32_t>(chained_);
    }
  }

  // Takes the copy from `place` where it is longer than `length` (none from
  // a place not before `at`, or out of reach).
  void Try(std::size_t at, std::int64_t place, std::size_t most, std::size_t& length,
           std::size_t& distance) const {
    if (place < 0 || static_cast<std::size_t>(place) >= at ||
        at - static_cast<std::size_t>(place) > kWindow || length >= most)
      return;
    const std::uint8_t* from = data_ + place;
    // Only a copy that agrees at the byte after the best so far can be
    // longer than it.
    if (from[length] != data_[at + length]) return;
    const std::size_t l = SameBytes(data_ + at, from, most);
    if (l > length) length = l, distance = at - static_cast<std::size_t>(place);
  }

  // The longest copy for the bytes at `at` (0 when none pays), its
  // distance in `distance`.
  std::size_t Longest(std::size_t at, std::size_t& distance) {
    const std::size_t most = std::min(kLongest, size_ - at);
    std::size_t length = 0;
    distance = 0;
    for (const std::size_t d : near_)
      Try(at, static_cast<std::int64_t>(at) - static_cast<std::int64_t>(d), most, length, distance);
    if (length < kGoodEnough && at < hashable_) {
      Chain(at);
      if (at < longHashable_) Try(at, longHeads_[LongHashOf(data_ + at)], most, length, distance);
      std::int64_t place = heads_[HashOf(data_ + at)];
      for (int step = 0; place >= 0 && at - static_cast<std::size_t>(place) < kChainWindow &&
                         step <= (length < kShort ? kStepsWhileShort : kSteps);
           ++step) {
        Try(at, place, most, length, distance);
        const std::uint16_t back = before_[static_cast<std::size_t>(place) % kChainWindow];
        if (back == 0) break;
        place -= back;
      }
    }
    if (length < kShortest || (length == kShortest && distance > kFarForThree)) return 0;
    return length;
  }

  const std::uint8_t* data_;
  const std::size_t size_, hashable_, longHashable_;
  const std::array<std::size_t, 6> near_;
  std::unique_ptr<std::int32_t[]> heads_;
  std::unique_ptr<std::uint16_t[]> before_;  // back to the place before with the same hash
  std::unique_ptr<std::int32_t[]> longHeads_;
  std::size_t chained_ = 0;
};

}  // namespace

std::vector<LzSymbol> ParseScanLines(const std::uint8_t* data, std::size_t size, std::size_t lineBytes) {
  return Parser(data, size, lineBytes).Parse();
}

}  // namespace skw::shot
