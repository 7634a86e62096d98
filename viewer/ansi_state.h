// The ANSI interpreter's state: cursor, window, attribute, the parser in the
// middle of a sequence, and what the shortcut beside the readable machine
// has learnt. The interpreter (viewer/ansi_display.h) and the shortcut
// (viewer/ansi_fast_path.h) both work on it.
#pragma once

#include <cstdint>
#include <functional>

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
  // What the shortcut has learnt of the sequences it met, kept on the heap
  // beside the state rather than in it, so that a state made on a small
  // stack stays small, and made when the first sequence is met, so that a
  // state made and replaced costs nothing.
  AnsiKnownSets known;

  // Where ReportCursorPosition prints: the program's ordinary text output.
  TextScreen* textOutput = nullptr;

  // When set, called with the window's top row (from its left edge) just
  // before a scroll of one line drops it: a picture of a whole piece taller
  // than video memory keeps the rows so.
  std::function<void(const std::uint8_t* row)> rowScrolledOff;
};

// What a rendition code other than 7 (the swap) does: attribute :=
// attribute AND keep OR set.
inline const AnsiRendition& RenditionOf(const AnsiState& ansi, int code) {
  return ansi.renditions[code < kRenditionCodes ? code : kRenditionCodes];
}

}  // namespace skw
