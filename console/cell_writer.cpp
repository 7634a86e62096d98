#include "console/cell_writer.h"

#include "platform/cp437.h"

namespace skw {

void CellWriter::Invalidate() {
  sent_.clear();
  sentRows_ = 0;
  coloursKnown_ = false;
}

void CellWriter::Update(const ScreenFrame& frame, std::string& out) {
  if (sentRows_ != frame.rows) {
    sent_.assign(frame.cells.size(), TermCell{});
    // An impossible glyph marks every cell as not sent yet.
    for (auto& cell : sent_) cell.glyph = 0xFFFFFFFF;
    sentRows_ = frame.rows;
  }
  for (int row = 0; row < frame.rows; ++row) {
    int cursorColumn = -1;  // where the terminal's cursor is on this row, -1 unknown
    for (int column = 0; column < 80; ++column) {
      const std::size_t i = static_cast<std::size_t>(row) * 80 + column;
      const TermCell& cell = frame.cells[i];
      if (sent_[i] == cell) continue;
      if (cursorColumn != column) out += codes_.moveTo(row, column);
      if (!coloursKnown_ || cell.fg != fg_ || cell.bg != bg_) {
        out += codes_.colours(cell.fg, cell.bg);
        fg_ = cell.fg;
        bg_ = cell.bg;
        coloursKnown_ = true;
      }
      cp437::AppendUtf8(out, cell.glyph == 0xA0 ? U' ' : cell.glyph);
      sent_[i] = cell;
      // After the last column the terminal's cursor waits to wrap: unknown.
      cursorColumn = column + 1 < 80 ? column + 1 : -1;
    }
  }
}

}  // namespace skw
