// Brings a terminal from what was last sent to it to a new frame, sending
// only the cells that differ and only the colour changes that matter. It
// knows nothing of file descriptors: it appends bytes to a string.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/screen_frame.h"

namespace skw {

struct TerminalCodes {
  // Cursor to a 0-based row and column.
  std::function<std::string(int row, int column)> moveTo;
  // Foreground and background colour together.
  std::function<std::string(Rgb fg, Rgb bg)> colours;
};

class CellWriter {
 public:
  explicit CellWriter(TerminalCodes codes) : codes_(std::move(codes)) {}

  // Appends what turns the last frame sent into `frame`; nothing when they
  // are the same.
  void Update(const ScreenFrame& frame, std::string& out);

  // The terminal's contents and colour state are unknown (cleared, resized,
  // used by someone else): the next update sends every cell.
  void Invalidate();

 private:
  TerminalCodes codes_;
  std::vector<TermCell> sent_;
  int sentRows_ = 0;
  bool coloursKnown_ = false;
  Rgb fg_, bg_;
};

}  // namespace skw
