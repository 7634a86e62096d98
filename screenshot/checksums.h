// The two checksums a PNG file carries: CRC-32 after each chunk, Adler-32
// at the end of the zlib stream of its scan lines.
#pragma once

#include <cstddef>
#include <cstdint>

namespace skw::shot {

std::uint32_t Crc32(const void* data, std::size_t size);
std::uint32_t Adler32(const std::uint8_t* data, std::size_t size);

}  // namespace skw::shot
