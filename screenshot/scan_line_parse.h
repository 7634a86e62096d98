// The LZ77 parse of a picture's scan lines that knows how text mode repeats:
// most of a drawn screen is the scan line above it again (a block, a run of
// one colour), two or four lines above (the half-tones' patterns), the cell
// row above, or the same colour on. Those are tried first, at every place,
// and only then a short hash chain for what repeats elsewhere (letters,
// cells seen before); a general compressor searches for all of them alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "screenshot/deflate_stream.h"

namespace skw::shot {

// The parse of `size` bytes of scan lines of `lineBytes` each (any whole
// number of lines; other data compresses too, only less well).
std::vector<LzSymbol> ParseScanLines(const std::uint8_t* data, std::size_t size, std::size_t lineBytes);

}  // namespace skw::shot
