#include "viewer/ansi_fast_path.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <algorithm>
#include <bit>

#include "platform/adapter.h"
#include "viewer/ansi_state.h"

namespace skw {
namespace {

// From kPrefix + 32 - k on, the first k bytes are set: a mask of any length
// up to 32 without a branch on it.
alignas(16) constexpr std::uint8_t kPrefix[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

constexpr int kSetBits = std::countr_zero(unsigned{kAnsiKnownSets});
static_assert(kAnsiKnownSets == 1 << kSetBits, "sets are picked by the top bits of a hash");

__m128i Load(const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); }
__m128i Mask(int bytes) { return Load(kPrefix + 32 - bytes); }

// One bit for each of 16 bytes below 32: every text control is one, and so
// are the few glyphs art hardly uses, which the interpreter then takes.
unsigned LowBytes(__m128i bytes) {
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(31)), bytes)));
}

// One bit for each of 16 bytes that is no parameter byte (digit or ";").
unsigned NonParameterBytes(__m128i bytes) {
  const __m128i digits = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  const __m128i parameters = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(digits, _mm_set1_epi8(9)), digits),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')));
  return ~static_cast<unsigned>(_mm_movemask_epi8(parameters)) & 0xFFFF;
}

// The first n (1 to 16) of `glyphs` as cells of `attribute` at `cell`,
// blended over the 32 bytes there, so that the cells after them keep what
// they held and the store costs no branch on n.
void StoreCells(std::uint8_t* cell, __m128i glyphs, int n, std::uint8_t attribute) {
  const __m128i attributes = _mm_set1_epi8(static_cast<char>(attribute));
  const __m128i takeLow = Load(kPrefix + 32 - 2 * n), takeHigh = Load(kPrefix + 48 - 2 * n);
  __m128i* const low = reinterpret_cast<__m128i*>(cell);
  __m128i* const high = low + 1;
  const __m128i oldLow = _mm_loadu_si128(low), oldHigh = _mm_loadu_si128(high);
  _mm_storeu_si128(low, _mm_or_si128(_mm_and_si128(takeLow, _mm_unpacklo_epi8(glyphs, attributes)),
                                     _mm_andnot_si128(takeLow, oldLow)));
  _mm_storeu_si128(high, _mm_or_si128(_mm_and_si128(takeHigh, _mm_unpackhi_epi8(glyphs, attributes)),
                                      _mm_andnot_si128(takeHigh, oldHigh)));
}

// What the readable machine does with one sequence, when that comes down to
// an AND and an OR of the attribute or a move forward.
struct Learner {
  const AnsiState& ansi;
  unsigned keep = 0xFF, set = 0;
  int forward = 0;
  bool simple = true;

  void Apply(const AnsiAction& action) {
    if (action.kind == AnsiActionKind::Rendition && action.n != 7) {
      const AnsiRendition& rendition = RenditionOf(ansi, action.n);
      keep &= rendition.keep;
      set = (set & rendition.keep) | rendition.set;
    } else if (action.kind == AnsiActionKind::Forward) {
      forward = action.n;
    } else {
      simple = false;
    }
  }
};

// The sequence at the ESC `p` (17 bytes readable from it), when it is one
// the shortcut takes: its entry, learnt now if it was not met before, and
// its length.
const AnsiKnownSequence* Known(AnsiState& a, const char* p, int& length) {
  if (p[1] != '[') return nullptr;
  const __m128i after = Load(p + 1);
  // The final character: the first byte after the "[" that is no parameter
  // byte. A longer sequence is the interpreter's.
  const unsigned finals = NonParameterBytes(after) & ~1u;
  if (finals == 0) return nullptr;
  const int keyBytes = std::countr_zero(finals) + 1;
  length = keyBytes + 1;
  const __m128i key = _mm_and_si128(after, Mask(keyBytes));
  const std::uint64_t low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(key));
  const std::uint64_t high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(key, key)));
  const std::uint64_t hash = (low ^ high * 0x9E3779B97F4A7C15ull) * 0xC2B2AE3D27D4EB4Full;
  AnsiKnownSequence* const set = a.known.Set(hash >> (64 - kSetBits));
  for (int way = 0; way < 2; ++way) {
    if (set[way].low == low && set[way].high == high) return set[way].interpreted ? nullptr : &set[way];
  }
  Learner learner{a};
  AnsiParser parser;
  parser.Feed(std::string_view(p, static_cast<std::size_t>(length)), learner);
  set[1] = set[0];
  set[0] = {low,
            high,
            static_cast<std::uint8_t>(learner.keep),
            static_cast<std::uint8_t>(learner.set),
            static_cast<std::int16_t>(learner.forward),
            !learner.simple || parser.state != AnsiParseState::Ground};
  return set[0].interpreted ? nullptr : &set[0];
}

}  // namespace

const char* AnsiFastPath(AnsiState& a, const char* p, const char* const end) {
  // Each cell store touches 32 bytes.
  if (a.pageOffset + a.bottom * a.bytesPerRow + 32 > static_cast<int>(kVideoBytes)) return p;
  // 16 bytes are looked at a time, and after an ESC 16 more.
  while (end - p >= 17) {
    const __m128i bytes = Load(p);
    const int glyphs = std::countr_zero(LowBytes(bytes) | 0x10000);
    if (glyphs > 0) {
      // A run that reaches the right edge wraps: the interpreter's.
      if (glyphs > a.right - a.column) return p;
      StoreCells(a.video + a.videoOffset, bytes, glyphs, a.attribute);
      a.column = static_cast<std::int16_t>(a.column + glyphs);
      a.videoOffset += 2 * glyphs;
      p += glyphs;
      continue;
    }
    int length = 0;
    const AnsiKnownSequence* const known = *p == ansi::kEscape ? Known(a, p, length) : nullptr;
    if (!known) return p;
    a.attribute = static_cast<std::uint8_t>((a.attribute & known->keep) | known->set);
    const int column = std::min(a.column + known->forward, static_cast<int>(a.right));
    a.videoOffset += 2 * (column - a.column);
    a.column = static_cast<std::int16_t>(column);
    p += length;
  }
  return p;
}

}  // namespace skw

#endif
