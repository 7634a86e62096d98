// The terminal's capabilities, read from the terminfo database for the
// terminal in use (never guessed from the name alone).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "console/cell_writer.h"
#include "platform/key_buffer.h"

namespace skw {

enum class ColourDepth { TrueColour, Palette256, Basic16 };

struct TerminalCaps {
  std::string hideCursor, showCursor, resetAttributes, keypadOn, keypadOff, clearAll, ringBell;
  std::string setForeground, setBackground, boldOn;
  ColourDepth depth = ColourDepth::Basic16;
  int colours = 8;
  std::vector<std::pair<std::string, KeyCode>> keys;  // the terminal's key strings

  // Cursor to a 0-based row and column.
  std::string MoveTo(int row, int column) const;
  // The colour sequence for a cell, in the depth the terminal has.
  std::string Colours(Rgb fg, Rgb bg) const;
  TerminalCodes Codes() const;
};

// Reads the terminfo entry of $TERM for the terminal on `fd`. COLORTERM
// (truecolor or 24bit) tells 24-bit colour, which terminfo rarely records.
// Returns false with a reason when there is no usable entry.
bool LoadTerminalCaps(int fd, TerminalCaps& caps, std::string& reason);

// Nearest colour of the xterm 256-colour cube and grey ramp (16-255).
int Nearest256(Rgb colour);
// Nearest of the 16 ANSI colours (0-7 normal, 8-15 bright) to a PC colour.
int NearestAnsi16(Rgb colour);

}  // namespace skw
