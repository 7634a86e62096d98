// Turns frames into the bytes that show them in a terminal of a known size:
// the cells (through the cell writer), the cursor, a notice while the
// terminal is smaller than the text mode, a request to the terminal for the
// mode's size, and the bytes that take the terminal and give it back. It
// knows nothing of file descriptors, threads or signals: it appends bytes to
// a string, so that it can be tested without a terminal.
#pragma once

#include <string>

#include "console/cell_writer.h"
#include "console/screen_frame.h"
#include "console/terminal_caps.h"

namespace skw {

class TerminalPainter {
 public:
  explicit TerminalPainter(const TerminalCaps& caps);
  TerminalPainter(const TerminalPainter&) = delete;
  TerminalPainter& operator=(const TerminalPainter&) = delete;

  // The terminal is `rows` x `columns` (a new size, or the same after a
  // stop or a child's end): the next Paint takes the terminal again and
  // draws every cell.
  void Resize(int rows, int columns);
  // Appends what brings the terminal from what was sent to `frame`.
  void Paint(const ScreenFrame& frame, std::string& out);
  // The size notice also offers the window console (a display is near).
  void OfferWindow(bool offer) { offerWindow_ = offer; }
  // The terminal has room for 80 x `rows`.
  bool Fits(int rows) const { return columns_ >= 80 && rows_ >= rows; }

  // The bytes that put the terminal in the state the console keeps it in.
  std::string TakeBytes() const;
  // The bytes that undo TakeBytes and leave the cursor at LeaveRow.
  std::string GiveBackBytes(const ScreenFrame& frame) const;
  // Where the shell's prompt keeps `frame` whole: the first row below what
  // it shows, or the terminal's last row.
  int LeaveRow(const ScreenFrame& frame) const;
  const std::string& Bell() const { return caps_.ringBell; }

 private:
  // Shown while the terminal is smaller than the text mode, centred.
  std::string SizeNotice(int rowsNeeded) const;
  void PaintCells(const ScreenFrame& frame, std::string& out);
  // Back from the alternate character set, where the cells may use it.
  std::string PlainText() const;

  TerminalCaps caps_;
  CellWriter writer_;
  int rows_ = 0, columns_ = 0;  // the terminal's size
  bool taken_ = false;          // the terminal is in our state since the last resize
  int shownRows_ = 0;           // rows of the text mode last drawn
  bool noticeShown_ = false;    // the terminal is too small; a notice is up
  bool cursorVisible_ = false;
  int cursorCell_ = -1;
  int askedRows_ = 0;  // rows last asked of the terminal (0: never asked)
  bool offerWindow_ = false;
};

}  // namespace skw
