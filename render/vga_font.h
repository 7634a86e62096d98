// The VGA character generator: all 256 glyphs of code page 437, one byte a
// scan line, the leftmost dot in the high bit. Compiled at build time from
// the PC console fonts of Debian's console-data package.
#pragma once

#include <cstdint>

namespace skw::render {

extern const std::uint8_t kFont8x16[256][16];  // 80 x 25
extern const std::uint8_t kFont8x8[256][8];    // 80 x 50

}  // namespace skw::render
