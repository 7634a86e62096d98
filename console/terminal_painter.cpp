#include "console/terminal_painter.h"

#include <algorithm>
#include <vector>

namespace skw {
namespace {

// The rows from the top down to the last one that shows anything: a glyph,
// or a background that is not black.
int RowsInUse(const ScreenFrame& frame) {
  if (frame.cells.size() < static_cast<std::size_t>(frame.rows) * 80) return 0;
  for (int row = frame.rows; row > 0; --row) {
    for (int column = 0; column < 80; ++column) {
      const FrameCell cell = frame.cells[static_cast<std::size_t>((row - 1) * 80 + column)];
      if (cell.code != ' ' || !(frame.Background(cell) == Rgb{})) return row;
    }
  }
  return 0;
}

// The window-size request of xterm (CSI 8 ; rows ; columns t), which the
// browser reader's page and an xterm that allows window operations honour;
// the others ignore it.
std::string WindowSizeRequest(int rows, int columns) {
  return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
}

}  // namespace

// The writer's codes refer to the painter's own copy of the capabilities.
TerminalPainter::TerminalPainter(const TerminalCaps& caps) : caps_(caps), writer_(caps_.Codes()) {}

void TerminalPainter::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  writer_.SetTerminalRows(rows);
  taken_ = false;
}

std::string TerminalPainter::TakeBytes() const {
  return (caps_.UsesAlternate() ? caps_.alternateEnable : "") + caps_.keypadOn + caps_.hideCursor +
         caps_.clearAll;
}

std::string TerminalPainter::PlainText() const { return caps_.UsesAlternate() ? caps_.alternateOff : ""; }

int TerminalPainter::LeaveRow(const ScreenFrame& frame) const {
  return std::min(RowsInUse(frame), std::max(rows_ - 1, 0));
}

std::string TerminalPainter::GiveBackBytes(const ScreenFrame& frame) const {
  // No line end: in a terminal no taller than the screen it would scroll the
  // screen's first row away (a fatal message, the farewell's banner). The
  // prompt comes on the first row under what the screen shows; only a screen
  // that shows something on the terminal's last row has the prompt written
  // over the start of that row, the one place left that scrolls nothing.
  return PlainText() + caps_.resetAttributes + caps_.showCursor + caps_.keypadOff +
         caps_.MoveTo(LeaveRow(frame), 0);
}

std::string TerminalPainter::SizeNotice(int rowsNeeded) const {
  std::vector<std::string> lines{
      "Skarnweave needs a terminal of 80 x " + std::to_string(rowsNeeded) + ";",
      "this one is " + std::to_string(columns_) + " x " + std::to_string(rows_) + ".",
      "Enlarge the window to go on,"};
  if (offerWindow_) lines.emplace_back("or run skarnweave --window,");
  lines.emplace_back("or press Ctrl-C to leave.");
  const int count = static_cast<int>(lines.size());
  std::string out = PlainText() + caps_.resetAttributes + caps_.clearAll;
  const int top = std::max(0, (rows_ - count) / 2);
  for (int i = 0; i < count && top + i < rows_; ++i) {
    const std::string line =
        lines[static_cast<std::size_t>(i)].substr(0, static_cast<std::size_t>(std::max(columns_, 0)));
    out += caps_.MoveTo(top + i, std::max(0, (columns_ - static_cast<int>(line.size())) / 2)) + line;
  }
  return out;
}

void TerminalPainter::Paint(const ScreenFrame& frame, std::string& out) {
  if (!taken_) {
    // Also after a stop: the keypad mode and the cursor as we keep them.
    out += TakeBytes();
    taken_ = true;
    cursorVisible_ = false;
    writer_.Invalidate();
    noticeShown_ = false;
    shownRows_ = 0;
  }
  if (frame.rows != shownRows_) {
    // A switch between 25 and 50 rows: start from a clean terminal.
    if (shownRows_ != 0) out += caps_.clearAll;
    writer_.Invalidate();
    // A terminal too small for the text mode is asked for it, once; one that
    // was asked to grow is asked to give the rows back when the mode shrinks.
    if ((!Fits(frame.rows) || askedRows_ > frame.rows) && askedRows_ != frame.rows) {
      out += WindowSizeRequest(frame.rows, 80);
      askedRows_ = frame.rows;
    }
    shownRows_ = frame.rows;
  }
  if (!Fits(frame.rows)) {
    if (!noticeShown_) {
      out += SizeNotice(frame.rows);
      writer_.Invalidate();
      noticeShown_ = true;
    }
    return;
  }
  noticeShown_ = false;
  PaintCells(frame, out);
}

void TerminalPainter::PaintCells(const ScreenFrame& frame, std::string& out) {
  std::string cells;
  writer_.Update(frame, cells);
  const int cursorCell = frame.cursorRow * 80 + frame.cursorColumn;
  const bool cursorChanged =
      frame.cursorShown != cursorVisible_ || (frame.cursorShown && cursorCell != cursorCell_);
  if (cells.empty() && !cursorChanged) return;
  // The cursor is hidden while cells are written, so it never flickers
  // across the screen.
  if (cursorVisible_ && !cells.empty()) {
    out += caps_.hideCursor;
    cursorVisible_ = false;
  }
  out += cells;
  if (frame.cursorShown) {
    out += caps_.MoveTo(frame.cursorRow, frame.cursorColumn);
    if (!cursorVisible_) out += caps_.showCursor;
    cursorVisible_ = true;
    cursorCell_ = cursorCell;
  } else if (cursorVisible_) {
    out += caps_.hideCursor;
    cursorVisible_ = false;
  }
}

}  // namespace skw
