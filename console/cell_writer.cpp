#include "console/cell_writer.h"

#include <cstring>

namespace skw {
namespace {

constexpr int kColumns = 80;
constexpr int kMaxRows = 50;
// A cell the terminal may show anything in: no frame has background 15.
constexpr FrameCell kUnknown{0, 0xFF};
constexpr std::uint8_t kFullBlock = 0xDB;
// What moving rows costs beyond the cells it saves, in cells.
constexpr int kMoveCost = 4;
// Cells between the cursor and the next change that are written again
// rather than jumped over (a cursor move costs about as many bytes).
constexpr int kMaxRewrite = 3;

// A select-graphic-rendition sequence: ESC [ parameters m.
bool IsSgr(const std::string& s) {
  return s.size() >= 3 && s[0] == '\x1b' && s[1] == '[' && s.back() == 'm' &&
         s.find_first_not_of("0123456789;", 2) == s.size() - 1;
}

const FrameCell* Row(const std::vector<FrameCell>& cells, int row) { return cells.data() + row * kColumns; }

bool SameRow(const FrameCell* a, const FrameCell* b) {
  return std::memcmp(a, b, kColumns * sizeof(FrameCell)) == 0;
}

int DifferingCells(const FrameCell* a, const FrameCell* b) {
  int n = 0;
  for (int c = 0; c < kColumns; ++c) n += !(a[c] == b[c]);
  return n;
}

std::uint64_t RowHash(const FrameCell* row) {
  std::uint64_t h = 1469598103934665603ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(row);
  for (std::size_t i = 0; i < kColumns * sizeof(FrameCell); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    h = (h ^ word) * 1099511628211ull;
    h ^= h >> 29;
  }
  return h;
}

}  // namespace

CellWriter::CellWriter(TerminalCodes codes) : codes_(std::move(codes)) {
  canMoveRows_ = (codes_.deleteLines && codes_.insertLines) ||
                 (codes_.scrollRegion && !codes_.index.empty() && !codes_.reverseIndex.empty());
  moveAt_.resize(kMaxRows * kColumns);
}

void CellWriter::Invalidate() {
  sent_.clear();
  sentRows_ = 0;
  coloursKnown_ = false;
  currentPair_ = -1;
  cursorRow_ = -1;
  alternate_ = -1;
}

void CellWriter::AppendGlyph(std::uint8_t code, std::string& out) {
  const Glyph& glyph = codes_.glyphs[code];
  if (!codes_.alternateOn.empty() && alternate_ != static_cast<int>(glyph.alternate)) {
    out += glyph.alternate ? codes_.alternateOn : codes_.alternateOff;
    alternate_ = glyph.alternate;
  }
  out.append(glyph.bytes, glyph.length);
}

std::string_view CellWriter::MoveTo(int row, int column) {
  std::uint32_t& at = moveAt_[static_cast<std::size_t>(row) * kColumns + column];
  if (at == 0) {
    const std::string move = codes_.moveTo(row, column);
    at = static_cast<std::uint32_t>(moveBytes_.size()) << 8 |
         static_cast<std::uint32_t>(std::min<std::size_t>(move.size(), 255));
    moveBytes_ += move.substr(0, 255);
  }
  return std::string_view(moveBytes_).substr(at >> 8, at & 0xFF);
}

void CellWriter::NotePalette(const ScreenFrame& frame) {
  if (paletteKnown_ && std::equal(frame.palette, frame.palette + 16, sentPalette_)) return;
  // Cells in a colour whose RGB changed (a fade) are sent again.
  unsigned changed = 0;
  for (int c = 0; c < 16; ++c) changed |= (!paletteKnown_ || !(frame.palette[c] == sentPalette_[c])) << c;
  for (FrameCell& cell : sent_) {
    if (cell == kUnknown) continue;
    if ((changed >> (cell.colours & 15) & 1) || (changed >> (cell.colours >> 4) & 1)) cell = kUnknown;
  }
  std::copy(frame.palette, frame.palette + 16, sentPalette_);
  paletteKnown_ = true;
  pairBuilt_.reset();
  currentPair_ = -1;
}

const CellWriter::PairCodes& CellWriter::CodesFor(const ScreenFrame& frame, std::uint8_t colours) {
  PairCodes& pair = pairCodes_[colours];
  if (!pairBuilt_[colours]) {
    pair.codes = codes_.colours(frame.palette[colours & 15], frame.palette[colours >> 4]);
    const std::string& fg = pair.codes.foreground;
    const std::string& bg = pair.codes.background;
    // Both parts as one sequence, where both are renditions.
    pair.both = IsSgr(fg) && IsSgr(bg) ? fg.substr(0, fg.size() - 1) + ";" + bg.substr(2) : fg + bg;
    pairBuilt_[colours] = true;
  }
  return pair;
}

void CellWriter::SetColours(const ScreenFrame& frame, FrameCell cell, std::string& out) {
  if (cell.colours == currentPair_) return;
  const PairCodes& pair = CodesFor(frame, cell.colours);
  const ColourCodes& codes = pair.codes;
  const bool split = !codes.background.empty();
  // A blank shows only its background, a full block only its foreground.
  if (split && coloursKnown_ &&
      ((cell.code == ' ' && codes.background == sentBackground_) ||
       (cell.code == kFullBlock && codes.foreground == sentForeground_)))
    return;
  const bool foreground = !coloursKnown_ || codes.foreground != sentForeground_;
  const bool background = split && (!coloursKnown_ || codes.background != sentBackground_);
  if (foreground && background) out += pair.both;
  else if (foreground) out += codes.foreground;
  else if (background) out += codes.background;
  // A reset of the attributes may end the alternate set too (xterm's does).
  if (foreground || background) alternate_ = -1;
  sentForeground_ = codes.foreground;
  sentBackground_ = codes.background;
  coloursKnown_ = true;
  currentPair_ = cell.colours;
}

bool CellWriter::FindMove(const ScreenFrame& frame, RowMove& move) const {
  const int rows = frame.rows;
  std::uint64_t sentHash[kMaxRows], newHash[kMaxRows];
  bool changed[kMaxRows];
  int changedRows = 0;
  for (int r = 0; r < rows; ++r) {
    changed[r] = !SameRow(Row(frame.cells, r), Row(sent_, r));
    changedRows += changed[r];
    newHash[r] = RowHash(Row(frame.cells, r));
    sentHash[r] = RowHash(Row(sent_, r));
  }
  if (changedRows == 0) return false;
  // Each changed row found elsewhere in what was sent votes for its move.
  int votes[2 * kMaxRows] = {};
  for (int r = 0; r < rows; ++r) {
    if (!changed[r]) continue;
    for (int s = 0; s < rows; ++s) {
      if (s != r && sentHash[s] == newHash[r] && SameRow(Row(frame.cells, r), Row(sent_, s)))
        ++votes[s - r + kMaxRows];
    }
  }
  int by = 0;
  for (int i = 0; i < 2 * kMaxRows; ++i) {
    if (votes[i] > (by == 0 ? 0 : votes[by + kMaxRows])) by = i - kMaxRows;
  }
  if (by == 0) return false;
  // The region: every row that the move brings into place, and where it came from.
  int top = rows, bottom = -1;
  for (int r = 0; r < rows; ++r) {
    const int from = r + by;
    if (!changed[r] || from < 0 || from >= rows || !SameRow(Row(frame.cells, r), Row(sent_, from))) continue;
    top = std::min({top, r, from});
    bottom = std::max({bottom, r, from});
  }
  // Worth it only when it leaves fewer cells to send.
  int before = 0, after = kMoveCost;
  for (int r = top; r <= bottom; ++r) {
    const int from = r + by;
    before += DifferingCells(Row(frame.cells, r), Row(sent_, r));
    after += from >= top && from <= bottom ? DifferingCells(Row(frame.cells, r), Row(sent_, from)) : kColumns;
  }
  if (after >= before) return false;
  move = {top, bottom, by};
  return true;
}

void CellWriter::ApplyMove(const RowMove& move, std::string& out) {
  const int n = std::abs(move.by);
  if (codes_.deleteLines && codes_.insertLines) {
    // Out at one end of the region, in at the other: the rows below it stay.
    const int outAt = move.by > 0 ? move.top : move.bottom - n + 1;
    const int inAt = move.by > 0 ? move.bottom - n + 1 : move.top;
    out += MoveTo(outAt, 0);
    out += codes_.deleteLines(n);
    out += MoveTo(inAt, 0);
    out += codes_.insertLines(n);
  } else {
    out += codes_.scrollRegion(move.top, move.bottom);
    out += MoveTo(move.by > 0 ? move.bottom : move.top, 0);
    for (int i = 0; i < n; ++i) out += move.by > 0 ? codes_.index : codes_.reverseIndex;
    out += codes_.scrollRegion(0, std::max(terminalRows_, sentRows_) - 1);
  }
  // The lines that came in are blank in whatever colour the terminal chose.
  std::vector<FrameCell> moved(sent_.begin() + move.top * kColumns,
                               sent_.begin() + (move.bottom + 1) * kColumns);
  for (int r = move.top; r <= move.bottom; ++r) {
    const int from = r + move.by;
    FrameCell* row = sent_.data() + r * kColumns;
    if (from >= move.top && from <= move.bottom)
      std::memcpy(row, moved.data() + (from - move.top) * kColumns, kColumns * sizeof(FrameCell));
    else std::fill(row, row + kColumns, kUnknown);
  }
  cursorRow_ = -1;
}

void CellWriter::Update(const ScreenFrame& frame, std::string& out) {
  if (sentRows_ != frame.rows) {
    sent_.assign(frame.cells.size(), kUnknown);
    sentRows_ = frame.rows;
    cursorRow_ = -1;
  }
  NotePalette(frame);
  RowMove move;
  if (canMoveRows_ && FindMove(frame, move)) ApplyMove(move, out);

  for (int row = 0; row < frame.rows; ++row) {
    const FrameCell* want = Row(frame.cells, row);
    FrameCell* shown = sent_.data() + row * kColumns;
    if (SameRow(want, shown)) continue;
    for (int column = 0; column < kColumns; ++column) {
      const FrameCell cell = want[column];
      if (shown[column] == cell) continue;
      if (cursorRow_ != row || cursorColumn_ != column) {
        // A few cells already right in the colours the terminal has are
        // written again instead of a move over them.
        const int gap = column - cursorColumn_;
        bool rewrite = cursorRow_ == row && gap > 0 && gap <= kMaxRewrite;
        for (int c = cursorColumn_; rewrite && c < column; ++c) rewrite = want[c].colours == currentPair_;
        if (rewrite) {
          for (int c = cursorColumn_; c < column; ++c) AppendGlyph(want[c].code, out);
        } else {
          out += MoveTo(row, column);
        }
      }
      SetColours(frame, cell, out);
      AppendGlyph(cell.code, out);
      shown[column] = cell;
      // After the last column the terminal's cursor waits to wrap: unknown.
      cursorRow_ = column + 1 < kColumns ? row : -1;
      cursorColumn_ = column + 1;
    }
  }
}

}  // namespace skw
