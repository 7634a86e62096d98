// Direct writes into text video memory, bypassing the cursor and the current
// attribute: an attribute maker, a rectangle painter, a string writer and a
// delay counted in display scan lines.
#pragma once

#include <cstdint>
#include <string_view>

namespace skw {

// 128 when bit 4 of fg is set, plus (bg mod 16) x 16, plus fg mod 16: all four
// background bits are kept, so a background of 8-15 also sets the blink bit.
void MakeAttribute(std::int16_t foreground, std::int16_t background, std::int16_t& attribute);

// Sets the attribute byte of every cell of the rectangle; characters stay.
void FillAttributes(int top, int left, int bottom, int right, int attribute, int page, int fastWrite);

// Stores each character with the attribute from row, column on; a text longer
// than the row runs on into the next. Nothing is read as a control.
void WriteTextAt(std::string_view text, int row, int column, int attribute, int page, int fastWrite);

// Returns after 25 x (n + 1) scan lines of a 31.5 kHz display (about 0.8 ms
// per 25 lines), at once when n is 0. The screen is shown first, so every
// step of an animation paced by it is seen.
void WaitScanLines(int n);

}  // namespace skw
