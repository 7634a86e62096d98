#include "platform/byte_search.h"

#include <cstdint>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace skw {
namespace {

const char* FindEitherBytewise(const char* p, std::size_t n, char a, char b) {
  for (const char* const end = p + n; p < end; ++p) {
    if (*p == a || *p == b) return p;
  }
  return nullptr;
}

#if defined(__x86_64__)
// The target attribute allows AVX2 instructions in this function alone, so it may be called only
// after the processor check in FindEither.
__attribute__((target("avx2"))) const char* FindEitherAvx2(const char* p, std::size_t n, char a, char b) {
  const __m256i wantA = _mm256_set1_epi8(a), wantB = _mm256_set1_epi8(b);
  auto hits = [&](__m256i x) __attribute__((target("avx2"))) {
    return static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(x, wantA), _mm256_cmpeq_epi8(x, wantB))));
  };
  // The unaligned load below takes 32 bytes, which a shorter run does not have.
  if (n < 32) return FindEitherBytewise(p, n, a, b);
  // The first block as it comes, then blocks on 32-byte boundaries: loads
  // that straddle two cache lines cost twice.
  if (const unsigned mask = hits(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))))
    return p + __builtin_ctz(mask);
  // Moves to the next 32-byte boundary: an address ending in 5 modulo 32 gives 27, an aligned one
  // 32. Bytes compared twice by the overlap are already known not to match.
  std::size_t i = 32 - (reinterpret_cast<std::uintptr_t>(p) & 31);
  // Four blocks at a time while nothing is found, then the block with it.
  for (; i + 128 <= n; i += 128) {
    const __m256i* const at = reinterpret_cast<const __m256i*>(p + i);
    const __m256i x0 = _mm256_load_si256(at), x1 = _mm256_load_si256(at + 1);
    const __m256i x2 = _mm256_load_si256(at + 2), x3 = _mm256_load_si256(at + 3);
    const __m256i any = _mm256_or_si256(
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x0, wantA), _mm256_cmpeq_epi8(x0, wantB)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(x1, wantA), _mm256_cmpeq_epi8(x1, wantB))),
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x2, wantA), _mm256_cmpeq_epi8(x2, wantB)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(x3, wantA), _mm256_cmpeq_epi8(x3, wantB))));
    // i is not advanced here, so the loop below goes over these four blocks again and finds the
    // earliest match.
    if (!_mm256_testz_si256(any, any)) break;
  }
  for (; i + 32 <= n; i += 32) {
    if (const unsigned mask = hits(_mm256_load_si256(reinterpret_cast<const __m256i*>(p + i))))
      return p + i + __builtin_ctz(mask);
  }
  return FindEitherBytewise(p + i, n - i, a, b);
}

const char* FindEitherSse2(const char* p, std::size_t n, char a, char b) {
  const __m128i wantA = _mm_set1_epi8(a), wantB = _mm_set1_epi8(b);
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // Bit k of the mask stands for byte k, so the lowest set bit is the first match: mask 28h
    // gives offset 3.
    if (const unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB)))))
      return p + i + __builtin_ctz(mask);
  }
  return FindEitherBytewise(p + i, n - i, a, b);
}

#endif

}  // namespace

#if defined(__x86_64__)
namespace {

// Asked of the processor at the first search: the compiler's own record
// of it would be made at every program's start, by a dozen probes that
// each trap to the hypervisor of a virtual machine. AVX2 needs the system
// to keep the 256-bit registers too (XGETBV's bits 1 and 2).
bool HasAvx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __cpuid(1, eax, ebx, ecx, edx);
  if (!(ecx & bit_OSXSAVE) || !(ecx & bit_AVX)) return false;
  unsigned low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  if ((low & 6) != 6) return false;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  return (ebx & bit_AVX2) != 0;
}

}  // namespace

const char* FindEither(const char* p, std::size_t n, char a, char b) {
  static const bool avx2 = HasAvx2();
  return avx2 ? FindEitherAvx2(p, n, a, b) : FindEitherSse2(p, n, a, b);
}
#else
const char* FindEither(const char* p, std::size_t n, char a, char b) {
  return FindEitherBytewise(p, n, a, b);
}

#endif

}  // namespace skw
