#include "screenshot/deflate_stream.h"

#include <algorithm>
#include <array>

#include "screenshot/checksums.h"

namespace skw::shot {
namespace {

constexpr int kLiterals = 286;  // 256 bytes, the block's end, 29 lengths
constexpr int kDistances = 30;
constexpr int kEndOfBlock = 256;
constexpr int kLongestCode = 15;
constexpr int kLongestLengthCode = 7;  // of the code that sends the code lengths
// A block ends after this many symbols, as zlib's do, so that its codes
// follow what the picture is doing there.
constexpr std::size_t kBlockSymbols = 16384;

// RFC 1951 3.2.5: the first length and the extra bits of each length code
// (257 + i) and each distance code.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code lengths' own code lengths are sent.
constexpr std::array<std::uint8_t, 19> kLengthCodeOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

const std::array<std::uint8_t, 259>& LengthCodes() {
  static const std::array<std::uint8_t, 259> codes = [] {
    std::array<std::uint8_t, 259> t{};
    for (std::size_t i = 0; i + 1 < kLengthBase.size(); ++i)
      for (int length = kLengthBase[i]; length < kLengthBase[i + 1]; ++length)
        t[length] = static_cast<std::uint8_t>(i);
    t[258] = 28;
    return t;
  }();
  return codes;
}

int DistanceCode(int distance) {
  if (distance <= 4) return distance - 1;
  const int d = distance - 1;
  const int top = 31 - __builtin_clz(static_cast<unsigned>(d));
  return 2 * top + (d >> (top - 1) & 1);
}

// Bits, first bit lowest, as DEFLATE packs them.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void Put(std::uint32_t value, int count) {
    held_ |= static_cast<std::uint64_t>(value) << count_;
    count_ += count;
    if (count_ >= 32) {
      for (int i = 0; i < 4; ++i) out_ += static_cast<char>(held_ >> (8 * i));
      held_ >>= 32;
      count_ -= 32;
    }
  }
  void Flush() {
    for (; count_ > 0; count_ -= 8, held_ >>= 8) out_ += static_cast<char>(held_);
    count_ = 0;
  }

 private:
  std::string& out_;
  std::uint64_t held_ = 0;
  int count_ = 0;
};

// Huffman code lengths of at most `longest` bits for the symbols' counts
// (0: the symbol is not used). Counts are halved until the tree is shallow
// enough; a single symbol gets one bit.
template <std::size_t N>
std::array<std::uint8_t, N> CodeLengths(std::array<std::uint32_t, N> counts, int longest) {
  std::array<std::uint8_t, N> lengths{};
  std::array<std::uint16_t, N> used;
  std::array<std::uint64_t, 2 * N> weight;
  std::array<std::int16_t, 2 * N> parent;
  std::array<std::uint8_t, 2 * N> depth;
  for (;;) {
    int n = 0;
    for (std::size_t s = 0; s < N; ++s)
      if (counts[s]) used[n++] = static_cast<std::uint16_t>(s);
    if (n == 0) return lengths;
    if (n == 1) {
      lengths[used[0]] = 1;
      return lengths;
    }
    std::sort(used.begin(), used.begin() + n, [&](int a, int b) { return counts[a] < counts[b]; });
    // Leaves in rising order and the nodes made from them, also rising: the
    // two lightest are always at the front of one or the other.
    for (int i = 0; i < n; ++i) weight[i] = counts[used[i]];
    int leaf = 0, node = n, made = n;
    auto lightest = [&] {
      return leaf < n && (node == made || weight[leaf] <= weight[node]) ? leaf++ : node++;
    };
    for (int k = 0; k < n - 1; ++k, ++made) {
      const int a = lightest(), b = lightest();
      weight[made] = weight[a] + weight[b];
      parent[a] = parent[b] = static_cast<std::int16_t>(made);
    }
    // The root is the last node made, 2n - 2.
    depth[2 * static_cast<std::size_t>(n) - 2] = 0;
    int deepest = 0;
    for (int i = 2 * n - 3; i >= 0; --i) {
      depth[i] = static_cast<std::uint8_t>(depth[parent[i]] + 1);
      deepest = std::max<int>(deepest, depth[i]);
    }
    if (deepest <= longest) {
      for (int i = 0; i < n; ++i) lengths[used[i]] = depth[i];
      return lengths;
    }
    for (std::uint32_t& c : counts)
      if (c) c = c >> 1 | 1;
  }
}

// The canonical codes of the lengths, bit-reversed for the writer.
template <std::size_t N>
std::array<std::uint16_t, N> Codes(const std::array<std::uint8_t, N>& lengths) {
  std::array<int, kLongestCode + 1> perLength{};
  for (const std::uint8_t l : lengths) ++perLength[l];
  perLength[0] = 0;
  std::array<int, kLongestCode + 1> next{};
  for (int bits = 1, code = 0; bits <= kLongestCode; ++bits) {
    code = (code + perLength[bits - 1]) << 1;
    next[bits] = code;
  }
  std::array<std::uint16_t, N> codes{};
  for (std::size_t s = 0; s < N; ++s) {
    const int l = lengths[s];
    if (!l) continue;
    const int code = next[l]++;
    int reversed = 0;
    for (int i = 0; i < l; ++i) reversed |= (code >> i & 1) << (l - 1 - i);
    codes[s] = static_cast<std::uint16_t>(reversed);
  }
  return codes;
}

// The code lengths of both codes, run-length coded: a length, 16 (the one
// before 3-6 times more), 17 (3-10 zeros) or 18 (11-138 zeros), each with
// its extra bits' value.
struct LengthRun {
  std::uint8_t symbol, extra;
};
std::vector<LengthRun> LengthRuns(const std::vector<std::uint8_t>& all) {
  std::vector<LengthRun> runs;
  for (std::size_t i = 0; i < all.size();) {
    std::size_t j = i;
    while (j < all.size() && all[j] == all[i]) ++j;
    std::size_t run = j - i;
    if (all[i] == 0) {
      for (; run >= 11; run -= std::min<std::size_t>(run, 138))
        runs.push_back({18, static_cast<std::uint8_t>(std::min<std::size_t>(run, 138) - 11)});
      if (run >= 3) runs.push_back({17, static_cast<std::uint8_t>(run - 3)}), run = 0;
    } else {
      runs.push_back({all[i], 0});
      for (--run; run >= 3; run -= std::min<std::size_t>(run, 6))
        runs.push_back({16, static_cast<std::uint8_t>(std::min<std::size_t>(run, 6) - 3)});
    }
    for (; run > 0; --run) runs.push_back({all[i], 0});
    i = j;
  }
  return runs;
}

void WriteBlock(BitWriter& bits, const LzSymbol* symbols, std::size_t count, bool last) {
  const auto& lengthCodes = LengthCodes();
  std::array<std::uint32_t, kLiterals> literalCounts{};
  std::array<std::uint32_t, kDistances> distanceCounts{};
  for (std::size_t i = 0; i < count; ++i) {
    if (symbols[i].distance == 0) {
      ++literalCounts[symbols[i].value];
    } else {
      ++literalCounts[257 + lengthCodes[symbols[i].value]];
      ++distanceCounts[DistanceCode(symbols[i].distance)];
    }
  }
  literalCounts[kEndOfBlock] = 1;
  // Two distance codes at least, so that the code is complete for every
  // inflater.
  if (std::count_if(distanceCounts.begin(), distanceCounts.end(), [](std::uint32_t c) { return c; }) < 2)
    distanceCounts[0] |= 1, distanceCounts[1] |= 1;
  const auto literalLengths = CodeLengths(literalCounts, kLongestCode);
  const auto distanceLengths = CodeLengths(distanceCounts, kLongestCode);
  int literalsSent = kLiterals, distancesSent = kDistances;
  while (literalsSent > 257 && literalLengths[literalsSent - 1] == 0) --literalsSent;
  while (distancesSent > 1 && distanceLengths[distancesSent - 1] == 0) --distancesSent;
  std::vector<std::uint8_t> all(literalLengths.begin(), literalLengths.begin() + literalsSent);
  all.insert(all.end(), distanceLengths.begin(), distanceLengths.begin() + distancesSent);
  const std::vector<LengthRun> runs = LengthRuns(all);
  std::array<std::uint32_t, 19> runCounts{};
  for (const LengthRun& r : runs) ++runCounts[r.symbol];
  const auto runLengths = CodeLengths(runCounts, kLongestLengthCode);
  const auto runCodes = Codes(runLengths);
  int runLengthsSent = 19;
  while (runLengthsSent > 4 && runLengths[kLengthCodeOrder[runLengthsSent - 1]] == 0) --runLengthsSent;

  bits.Put(last ? 1 : 0, 1);
  bits.Put(2, 2);  // dynamic Huffman codes
  bits.Put(literalsSent - 257, 5);
  bits.Put(distancesSent - 1, 5);
  bits.Put(runLengthsSent - 4, 4);
  for (int i = 0; i < runLengthsSent; ++i) bits.Put(runLengths[kLengthCodeOrder[i]], 3);
  static constexpr std::array<std::uint8_t, 3> kRunExtra = {2, 3, 7};
  for (const LengthRun& r : runs) {
    bits.Put(runCodes[r.symbol], runLengths[r.symbol]);
    if (r.symbol >= 16) bits.Put(r.extra, kRunExtra[r.symbol - 16]);
  }
  const auto literalCodes = Codes(literalLengths);
  const auto distanceCodes = Codes(distanceLengths);
  for (std::size_t i = 0; i < count; ++i) {
    const LzSymbol s = symbols[i];
    if (s.distance == 0) {
      bits.Put(literalCodes[s.value], literalLengths[s.value]);
      continue;
    }
    const int l = lengthCodes[s.value];
    bits.Put(literalCodes[257 + l], literalLengths[257 + l]);
    bits.Put(s.value - kLengthBase[l], kLengthExtra[l]);
    const int d = DistanceCode(s.distance);
    bits.Put(distanceCodes[d], distanceLengths[d]);
    bits.Put(s.distance - kDistanceBase[d], kDistanceExtra[d]);
  }
  bits.Put(literalCodes[kEndOfBlock], literalLengths[kEndOfBlock]);
}

}  // namespace

std::string ZlibStream(const std::vector<LzSymbol>& parse, const std::uint8_t* data, std::size_t size) {
  std::string out = "\x78\x9C";  // deflate, a 32 KiB window, no dictionary
  out.reserve(size / 8 + 64);
  BitWriter bits(out);
  std::size_t at = 0;
  do {
    const std::size_t count = std::min(kBlockSymbols, parse.size() - at);
    WriteBlock(bits, parse.data() + at, count, at + count == parse.size());
    at += count;
  } while (at < parse.size());
  bits.Flush();
  const std::uint32_t adler = Adler32(data, size);
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(adler >> shift & 0xFF);
  return out;
}

}  // namespace skw::shot
