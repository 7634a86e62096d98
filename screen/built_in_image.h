// Drawing a picture kept in the program's stored form: width, height and
// length as 16-bit little-endian words, then the character-and-attribute
// cells row by row. A picture is addressed by its first cell; the three words
// lie in the six bytes before it.
#pragma once

#include <cstdint>

#include "screen/text_screen.h"

namespace skw {

// The first cell of a picture whose stored form starts at `stored`.
inline const std::uint8_t* ImageAddress(const std::uint8_t* stored) { return stored + 6; }

// Draws the picture whose first cell is `imageCells` with its top-left cell
// at byte `videoOffset` of text video memory: B000h in mode 7, B800h in modes
// 2 and 3. Each picture row starts 160 bytes below the last, whatever the
// picture's width, so a narrower picture leaves the rest of the rows alone.
// Any other mode gets "Unsupported Video Mode" through DOS, printed at the
// cursor of `screen`, and no drawing. The cursor and the current colours
// are not changed.
void ShowImage(const std::uint8_t* imageCells, std::uint16_t videoOffset, TextScreen& screen);

}  // namespace skw
