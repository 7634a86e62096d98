// The article pager: the reader frame, 14 rows of the article table at a
// time, scrolling by line, page and to either end, a text colour the reader
// changes with Left and Right, and a 20-cell position meter. It leaves the
// screen as it found it.
#pragma once

#include <string>

#include "screen/text_screen.h"
#include "sections/program_state.h"

namespace skw {

inline constexpr int kPagerRows = 14;     // table rows in the window
inline constexpr int kPagerFirstRow = 9;  // screen row of the window's first
inline constexpr int kMeterRow = 6, kMeterColumn = 52, kMeterCells = 20;

// What the window shows: table rows top..bottom, always 14 of them.
struct PagerView {
  int count = 0;  // the article's lines; -2 for a section that is missing
  int top = 1;
  int bottom = kPagerRows;
};

enum class PagerStep { Nothing, Leave, Recolour, Move };

// Acts on one key, classified by the code of its last character: Escape
// leaves; Left and Right step the colour through 1..15 (never 0); Up, Down,
// Home, End, PgUp and PgDn move the view, each doing nothing where the view
// cannot go (no key moves an article that fits in the window). PgDn moves
// by 13 rows, so a page's last row is the next page's first; PgUp by 14.
PagerStep PagerKey(PagerView& view, int& readerColor, int code);

// The number of filled meter cells, 1..20, for the view top..bottom.
int MeterFill(int count, int top, int bottom);

// Prints table rows top..bottom on screen rows 9..22 in readerColor on 0;
// for a missing section, a notice in their place.
void DrawArticleRows(TextScreen& screen, const ProgramState& state, const PagerView& view);

// Redraws the meter on row 6, columns 52-71: MeterFill dark cells on the
// light background, the rest light.
void DrawPositionMeter(TextScreen& screen, int count, int top, int bottom);

// Saves the screen to TEMP.SCN, draws the frame with title, author and date
// and the article from its first row, and runs the keys until Escape. Then
// the screen comes back from TEMP.SCN, which is deleted, the keyboard is
// empty and the colours are 7 on 0. state.ReaderColor keeps the last colour.
void ShowArticle(TextScreen& screen, ProgramState& state, const std::string& title, const std::string& author,
                 const std::string& date, int count);

}  // namespace skw
