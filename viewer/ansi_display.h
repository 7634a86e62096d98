// ANSIDISP: the viewer's ANSI escape interpreter. The parser turns art into
// actions; here they are applied: glyphs stored with the current attribute
// straight into text video memory at the interpreter's own cursor, moves of
// that cursor inside the window, renditions of the attribute. The BIOS is
// used only to clear and scroll the window.
#pragma once

#include <cstdint>
#include <string_view>

#include "viewer/ansi_state.h"

namespace skw {

// Start-up: attribute 7, parser reset, ColourMap read, video segment and
// monochrome flag from the video mode, CRTC port and window from the BIOS
// data; `textOutput` receives the cursor-position reports.
void InitAnsiDisplay(AnsiState& ansi, TextScreen& textOutput);
// Window := the whole screen as the BIOS data says; cursor and saved cursor
// to its top-left corner.
void SetAnsiWindow(AnsiState& ansi);
// Blanks the window in the current attribute; cursor to the top-left corner.
void ClearAnsiWindow(AnsiState& ansi);
// The window up one line, the new bottom line blank in the current
// attribute; the cursor stays.
void ScrollAnsiWindow(AnsiState& ansi);
// videoOffset from column and row; the CRTC cursor follows while trackCursor
// is set.
void PlaceAnsiCursor(AnsiState& ansi);
// One byte of input.
void AnsiPutChar(AnsiState& ansi, std::uint8_t code);
// Every byte of `text`, first to last.
void AnsiPrint(AnsiState& ansi, std::string_view text);
// Prints ESC [ rr ; cc R at the text output's cursor (not fed back, not
// typed into the keyboard).
void ReportCursorPosition(AnsiState& ansi, int column, int row);

// The viewer's step before each line of a section, standing in for the
// file's own line end: cursor and saved column to the left edge, one row
// down, the window scrolled when that leaves the bottom.
void StartAnsiLine(AnsiState& ansi);

// The viewer's display loop over the lines of a piece: for each line,
// `beforeLine()` (the viewer reads a key there and pauses), the new-line
// step and the line through the interpreter. Everything that draws a piece
// as the viewer does (skwshot, the fuzzer, the benchmark) draws it here.
template <typename Lines, typename BeforeLine>
void DrawAnsiLines(AnsiState& ansi, const Lines& lines, BeforeLine&& beforeLine) {
  for (const auto& line : lines) {
    beforeLine();
    StartAnsiLine(ansi);
    AnsiPrint(ansi, line);
  }
}
template <typename Lines>
void DrawAnsiLines(AnsiState& ansi, const Lines& lines) {
  DrawAnsiLines(ansi, lines, [] {});
}

}  // namespace skw
