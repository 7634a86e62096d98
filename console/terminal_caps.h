// The terminal's capabilities, read from the terminfo database for the
// terminal in use, and how the PC's colours are shown in the colours it has.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "console/cell_writer.h"
#include "platform/key_buffer.h"

namespace skw {

enum class ColourDepth {
  TrueColour,    // 24 bits
  Palette256,    // the xterm cube and grey ramp
  Bright16,      // 16 foregrounds and 16 backgrounds
  BoldBright16,  // 8 colours; bold shows a foreground bright (the Linux console)
  Basic8,        // 8 colours and nothing more
};

// How a terminal with 16 colours is told the bright ones: through terminfo
// (its `colors` says 16 or more), or by the bright codes 90-97 and 100-107
// that the xterm family takes although its entry records 8.
enum class BrightCodes { Terminfo, Aixterm };

// Palette indices a terminal shows a pair in: 0-15 the ANSI colours (8-15
// bright, however they are asked for), 16-255 the xterm cube and grey ramp.
struct ColourPair {
  int fg = 7, bg = 0;
};

// How a PC pair is shown at `depth` (not TrueColour). Where the terminal has
// fewer colours than the PC, a pair that the PC tells apart stays apart, and
// keeps the contrast the PC gives it, up to 3:1.
ColourPair MapPair(ColourDepth depth, Rgb fg, Rgb bg);
// The RGB a terminal shows for a palette index (the VGA's for 0-15, xterm's
// for the rest).
Rgb PaletteColour(int index);
// The RGB a terminal of `depth` shows for a PC pair.
std::pair<Rgb, Rgb> ShownPair(ColourDepth depth, Rgb fg, Rgb bg);
// WCAG contrast ratio, 1 to 21.
double ContrastRatio(Rgb a, Rgb b);

// Nearest colour of the xterm 256-colour cube and grey ramp (16-255).
int Nearest256(Rgb colour);
// Nearest of the 16 ANSI colours (0-7 normal, 8-15 bright) to a PC colour.
int NearestAnsi16(Rgb colour);

struct TerminalCaps {
  std::string hideCursor, showCursor, resetAttributes, keypadOn, keypadOff, clearAll, ringBell;
  std::string setForeground, setBackground, boldOn;
  std::string cursorAddress, deleteLine, deleteLines, insertLine, insertLines;
  std::string scrollRegion, index, reverseIndex;
  ColourDepth depth = ColourDepth::Basic8;
  BrightCodes bright = BrightCodes::Terminfo;
  std::vector<std::pair<std::string, KeyCode>> keys;  // the terminal's key strings

  // Cursor to a 0-based row and column.
  std::string MoveTo(int row, int column) const;
  // The colour sequence for a pair of PC colours, in the depth the terminal has.
  ColourCodes Colours(Rgb fg, Rgb bg) const;
  TerminalCodes Codes() const;
};

// Reads the terminfo entry of $TERM for the terminal on `fd`. COLORTERM
// (truecolor or 24bit) tells 24-bit colour, which terminfo rarely records.
// Returns false with a reason when there is no usable entry.
bool LoadTerminalCaps(int fd, TerminalCaps& caps, std::string& reason);

}  // namespace skw
