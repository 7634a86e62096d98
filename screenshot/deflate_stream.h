// A zlib stream (RFC 1950 around RFC 1951) written from a parse already
// made: literals and copies in, blocks of dynamic Huffman codes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace skw::shot {

// A literal byte (`distance` 0, the byte in `value`) or a copy of `value`
// bytes (3 to 258) from `distance` bytes back (1 to 32768).
struct LzSymbol {
  std::uint16_t value;
  std::uint16_t distance;
};

// The stream of `parse`, which spells out `data` (the Adler-32 checksum is
// taken of it).
std::string ZlibStream(const std::vector<LzSymbol>& parse, const std::uint8_t* data, std::size_t size);

}  // namespace skw::shot
