// Brings a terminal from what was last sent to it to a new frame, sending
// only the cells that differ and only the colour changes that matter. Rows
// that moved up or down (the viewer scrolling art, the pager moving a line)
// are moved by the terminal itself, and only what still differs is sent.
// It knows nothing of file descriptors: it appends bytes to a string.
#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_frame.h"
#include "console/terminal_glyphs.h"

namespace skw {

// A colour change in two parts, each sent only when it differs from the one
// the terminal has: the foreground's and the background's. `background` is
// empty where one sequence sets both.
struct ColourCodes {
  std::string foreground, background;
};

struct TerminalCodes {
  // Cursor to a 0-based row and column.
  std::function<std::string(int row, int column)> moveTo;
  // The sequences for a foreground and background colour together.
  std::function<ColourCodes(Rgb fg, Rgb bg)> colours;
  // Moving rows, where the terminal can (each may be empty): `lines` rows
  // deleted (inserted) at the cursor's row, the rows below moving up (down);
  std::function<std::string(int lines)> deleteLines, insertLines;
  // or else the scroll region (0-based rows, inclusive), and a line up at its
  // bottom (index) or down at its top (reverse index).
  std::function<std::string(int top, int bottom)> scrollRegion;
  std::string index, reverseIndex;
  // The bytes of each character, and the switches into and out of the
  // alternate character set that some of them are drawn in.
  GlyphTable glyphs = Utf8Glyphs();
  std::string alternateOn, alternateOff;
};

class CellWriter {
 public:
  explicit CellWriter(TerminalCodes codes);

  // Appends what turns the last frame sent into `frame`; nothing when they
  // are the same.
  void Update(const ScreenFrame& frame, std::string& out);

  // The terminal's contents and colour state are unknown (cleared, resized,
  // used by someone else): the next update sends every cell.
  void Invalidate();

  // The terminal's height: a scroll region is set back to all of it.
  void SetTerminalRows(int rows) { terminalRows_ = rows; }

 private:
  // Rows top..bottom (0-based, inclusive) move up by `by` rows (down when
  // negative).
  struct RowMove {
    int top = 0, bottom = 0, by = 0;
  };
  bool FindMove(const ScreenFrame& frame, RowMove& move) const;
  void ApplyMove(const RowMove& move, std::string& out);
  void NotePalette(const ScreenFrame& frame);
  // A pair's codes, and both parts as one sequence where they can be.
  struct PairCodes {
    ColourCodes codes;
    std::string both;
  };
  const PairCodes& CodesFor(const ScreenFrame& frame, std::uint8_t colours);
  void SetColours(const ScreenFrame& frame, FrameCell cell, std::string& out);
  void AppendGlyph(std::uint8_t code, std::string& out);
  std::string_view MoveTo(int row, int column);

  TerminalCodes codes_;
  bool canMoveRows_ = false;
  std::vector<FrameCell> sent_;  // what the terminal shows, kUnknown where not known
  int sentRows_ = 0;
  int terminalRows_ = 0;

  // The palette the terminal's cells were sent in, and the colour sequences
  // for it, built when first needed.
  Rgb sentPalette_[16];
  bool paletteKnown_ = false;
  // One for each colours byte: sixteen backgrounds where attribute bit 7
  // brightens the background (iCE colours).
  std::array<PairCodes, 256> pairCodes_;
  std::bitset<256> pairBuilt_;
  // The colour state of the terminal: the parts last sent (when known), and
  // the pair of this palette they make (-1 none).
  std::string sentForeground_, sentBackground_;
  bool coloursKnown_ = false;
  int currentPair_ = -1;

  // The cursor-move strings, built when first needed: each cell's offset in
  // moveBytes_ and length (offset << 8 | length), 0 not built yet.
  std::vector<std::uint32_t> moveAt_;
  std::string moveBytes_;
  int cursorRow_ = -1, cursorColumn_ = -1;  // the terminal's cursor, -1 unknown
  int alternate_ = -1;  // the terminal draws in the alternate set (1), not (0), unknown (-1)
};

}  // namespace skw
