// The terminal's capabilities, read from the terminfo database for the
// terminal in use, and how the PC's colours are shown in the colours it has.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "console/cell_writer.h"
#include "console/terminal_glyphs.h"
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

// A terminal's sixteen ANSI colours (0-7 normal, 8-15 bright).
using Palette16 = std::array<Rgb, 16>;
// The PC's own sixteen in ANSI order, as the default DAC has them: what a
// terminal is taken to show until it says otherwise.
const Palette16& VgaColours();

// How a PC pair is shown at `depth` (not TrueColour) by a terminal whose
// sixteen colours are `palette`. A pair that the PC tells apart stays apart,
// and keeps the contrast the PC gives it, up to 3:1.
ColourPair MapPair(ColourDepth depth, Rgb fg, Rgb bg, const Palette16& palette = VgaColours());
// The RGB a terminal shows for a palette index (`palette` for 0-15, xterm's
// cube and grey ramp for the rest).
Rgb PaletteColour(int index, const Palette16& palette = VgaColours());
// The RGB a terminal of `depth` shows for a PC pair.
std::pair<Rgb, Rgb> ShownPair(ColourDepth depth, Rgb fg, Rgb bg, const Palette16& palette = VgaColours());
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
  // The locale's encoding; where it is not UTF-8, lines and blocks in the
  // alternate character set: its characters (acsc), its switches in and out,
  // and what enables it.
  TextEncoding encoding = TextEncoding::Utf8;
  std::string alternateChars, alternateOn, alternateOff, alternateEnable;
  ColourDepth depth = ColourDepth::Basic8;
  BrightCodes bright = BrightCodes::Terminfo;
  Palette16 palette = VgaColours();  // as the terminal reported them, where it did
  // Whether the terminal itself is worth asking (terminal_questions.h): not
  // when the depth is the deepest already, nor the Linux console, which
  // answers only the device attributes and shows the rest as text.
  bool askTerminal = false;
  std::vector<std::pair<std::string, KeyCode>> keys;  // the terminal's key strings

  // Cursor to a 0-based row and column.
  std::string MoveTo(int row, int column) const;
  // The colour sequence for a pair of PC colours, in the depth the terminal has.
  ColourCodes Colours(Rgb fg, Rgb bg) const;
  TerminalCodes Codes() const;
  // The alternate character set draws some characters (a locale not UTF-8,
  // a terminal that has one).
  bool UsesAlternate() const;
};

// Reads the terminfo entry of $TERM for the terminal on `fd`. COLORTERM
// (truecolor or 24bit) tells 24-bit colour, which terminfo rarely records.
// Returns false with a reason when there is no usable entry.
bool LoadTerminalCaps(int fd, TerminalCaps& caps, std::string& reason);

}  // namespace skw
