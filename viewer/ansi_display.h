// ANSIDISP: the viewer's ANSI escape interpreter. The parser turns art into
// actions; here they are applied: glyphs stored with the current attribute
// straight into text video memory at the interpreter's own cursor, moves of
// that cursor inside the window, renditions of the attribute. The BIOS is
// used only to clear and scroll the window.
#pragma once

#include <cstdint>
#include <string_view>

#include "viewer/ansi_fast_path.h"
#include "viewer/ansi_parser.h"

namespace skw {

class TextScreen;

// Rendition codes 0 to 47 may act; every higher one changes nothing.
inline constexpr int kRenditionCodes = 48;
// A rendition other than 7 (the swap): attribute := attribute AND keep OR set.
struct AnsiRendition {
  std::uint8_t keep, set;
};

struct AnsiState {
  // Cursor and window, 1-based and inclusive; the cursor never leaves the
  // window.
  std::int16_t column = 1, row = 1;
  std::int16_t left = 1, top = 1, right = 80, bottom = 25;
  std::int16_t savedColumn = 1, savedRow = 1;
  // Bits 0-2 foreground, 3 bright, 4-6 background, 7 blink.
  std::uint8_t attribute = 7;
  // -1: the CRTC cursor follows the interpreter's cursor. Never cleared.
  std::int16_t trackCursor = -1;

  std::uint16_t videoSegment = 0xB800;
  std::int16_t monochrome = 0;  // -1 on the monochrome adapter
  std::uint16_t crtcPort = 0x3D4;
  std::uint16_t pageOffset = 0;
  std::int16_t bytesPerRow = 160;
  // Byte offset of the cursor cell: pageOffset + (row - 1) x bytesPerRow +
  // (column - 1) x 2.
  std::int32_t videoOffset = 0;
  std::uint8_t* video = nullptr;  // the bytes of videoSegment

  AnsiParser parser;
  // ANSI colour n (0 black, 1 red, ... 7 white) -> PC colour number.
  std::int16_t colourMap[8] = {};
  // Built from the colour map and the display; the last entry stands for
  // every code from kRenditionCodes on.
  AnsiRendition renditions[kRenditionCodes + 1] = {};

  // Whether prints take the shortcut beside the readable machine where they
  // can; off, every byte goes through the machine. Either gives the same.
  bool fastPath = kAnsiFastPathBuilt;
  AnsiKnownSequences known;

  // Where ReportCursorPosition prints: the program's ordinary text output.
  TextScreen* textOutput = nullptr;
};

// What a rendition code other than 7 (the swap) does: attribute :=
// attribute AND keep OR set.
inline const AnsiRendition& RenditionOf(const AnsiState& ansi, int code) {
  return ansi.renditions[code < kRenditionCodes ? code : kRenditionCodes];
}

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

}  // namespace skw
