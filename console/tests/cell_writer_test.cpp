// The cell writer against an independent terminal emulator: whatever it
// sends, replayed into libvterm, must leave every cell as the frame has it,
// with rows moved by the terminal or not, and leave the rows below the frame
// alone.
#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <random>

#include "console/cell_writer.h"
#include "platform/cp437.h"

namespace skw {
namespace {

enum class RowMoves { DeleteInsert, ScrollRegion, None };

std::string Csi(int a, char final) { return "\x1b[" + std::to_string(a) + final; }

TerminalCodes AnsiCodes(RowMoves moves = RowMoves::DeleteInsert) {
  TerminalCodes codes;
  codes.moveTo = [](int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  };
  codes.colours = [](Rgb fg, Rgb bg) {
    char f[32], b[32];
    std::snprintf(f, sizeof f, "\x1b[38;2;%d;%d;%dm", fg.r, fg.g, fg.b);
    std::snprintf(b, sizeof b, "\x1b[48;2;%d;%d;%dm", bg.r, bg.g, bg.b);
    return ColourCodes{f, b};
  };
  if (moves == RowMoves::DeleteInsert) {
    codes.deleteLines = [](int n) { return Csi(n, 'M'); };
    codes.insertLines = [](int n) { return Csi(n, 'L'); };
  }
  if (moves == RowMoves::ScrollRegion) {
    codes.scrollRegion = [](int top, int bottom) {
      return "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r";
    };
    codes.index = "\n";
    codes.reverseIndex = "\x1bM";
  }
  return codes;
}

class Oracle {
 public:
  explicit Oracle(int rows) : rows_(rows), vt_(vterm_new(rows, 80)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Oracle() { vterm_free(vt_); }
  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  char32_t Glyph(int row, int col) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, {row, col}, &cell);
    return cell.chars[0] ? cell.chars[0] : U' ';
  }

  // Compares every cell of the frame (each colour only where it shows: no
  // foreground in a blank, no background behind a full block);
  // returns the first difference, or "".
  std::string Differs(const ScreenFrame& frame) const {
    for (int row = 0; row < frame.rows; ++row) {
      for (int col = 0; col < 80; ++col) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, {row, col}, &cell);
        const FrameCell want = frame.cells[row * 80 + col];
        const char32_t glyph = want.code == ' ' ? U' ' : cp437::ToUnicode(want.code);
        VTermColor fg = cell.fg, bg = cell.bg;
        vterm_screen_convert_color_to_rgb(screen_, &fg);
        vterm_screen_convert_color_to_rgb(screen_, &bg);
        const Rgb wantFg = frame.Foreground(want), wantBg = frame.Background(want);
        const bool same = Glyph(row, col) == glyph &&
                          (glyph == U' ' ||
                           (fg.rgb.red == wantFg.r && fg.rgb.green == wantFg.g && fg.rgb.blue == wantFg.b)) &&
                          (glyph == U'█' ||
                           (bg.rgb.red == wantBg.r && bg.rgb.green == wantBg.g && bg.rgb.blue == wantBg.b));
        if (!same)
          return "cell " + std::to_string(row + 1) + "," + std::to_string(col + 1) + " glyph " +
                 std::to_string(Glyph(row, col)) + " want " + std::to_string(glyph);
      }
    }
    return "";
  }

 private:
  int rows_;
  VTerm* vt_;
  VTermScreen* screen_;
};

const Rgb kPalette[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                          {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                          {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                          {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

ScreenFrame BlankFrame(int rows) {
  ScreenFrame frame;
  frame.rows = rows;
  frame.cells.assign(rows * 80, FrameCell{' ', 0x07});
  std::copy(kPalette, kPalette + 16, frame.palette);
  return frame;
}

// Random edits of characters and colours, as screens change: sixteen
// backgrounds too, as iCE colours give them.
void Scribble(ScreenFrame& frame, std::mt19937& rng, int edits) {
  std::uniform_int_distribution<int> cell(0, frame.rows * 80 - 1), code(1, 254), colours(0, 255);
  for (int i = 0; i < edits; ++i) {
    frame.cells[cell(rng)] =
        FrameCell{static_cast<std::uint8_t>(code(rng)), static_cast<std::uint8_t>(colours(rng))};
  }
}

// Rows a..b move by `by` (up when positive), new rows where they left.
void MoveRows(ScreenFrame& frame, std::mt19937& rng) {
  std::uniform_int_distribution<int> row(0, frame.rows - 1);
  int top = row(rng), bottom = row(rng);
  if (top > bottom) std::swap(top, bottom);
  const int span = bottom - top + 1;
  if (span < 2) return;
  const int by = std::uniform_int_distribution<int>(1, span - 1)(rng) * (rng() % 2 ? 1 : -1);
  std::vector<FrameCell> old(frame.cells);
  for (int r = top; r <= bottom; ++r) {
    const int from = r + by;
    for (int c = 0; c < 80; ++c) {
      frame.cells[r * 80 + c] = from >= top && from <= bottom
                                    ? old[from * 80 + c]
                                    : FrameCell{static_cast<std::uint8_t>('a' + r % 26), 0x1E};
    }
  }
}

TEST(CellWriter, TerminalEndsUpWithEveryCellOfTheFrame) {
  for (RowMoves moves : {RowMoves::DeleteInsert, RowMoves::ScrollRegion, RowMoves::None}) {
    for (int rows : {25, 50}) {
      SCOPED_TRACE("rows " + std::to_string(rows) + ", moves " + std::to_string(static_cast<int>(moves)));
      std::mt19937 rng(rows);
      // The terminal is taller than the frame: what is below it stays.
      const int terminalRows = rows + 3;
      Oracle oracle(terminalRows);
      oracle.Feed("\x1b[" + std::to_string(rows + 2) + ";1Hbelow");
      CellWriter writer(AnsiCodes(moves));
      writer.SetTerminalRows(terminalRows);
      ScreenFrame frame = BlankFrame(rows);
      // The terminal starts cleared in the default colours, which the writer
      // does not know: its first update sends every cell.
      for (int round = 0; round < 60; ++round) {
        if (round > 0 && round % 3 != 2) MoveRows(frame, rng);
        if (round % 7 == 6) frame.palette[rng() % 16] = Rgb{static_cast<std::uint8_t>(rng()), 40, 90};
        Scribble(frame, rng, round == 0 ? 4000 : 1 + round * 3);
        std::string out;
        writer.Update(frame, out);
        oracle.Feed(out);
        ASSERT_EQ(oracle.Differs(frame), "") << "round " << round;
        ASSERT_EQ(oracle.Glyph(rows + 1, 0), U'b') << "round " << round;
      }
    }
  }
}

// Art scrolling up three rows: the terminal moves the rows, and only the
// three new ones are sent.
TEST(CellWriter, ScrolledRowsAreMovedNotSent) {
  std::mt19937 rng(7);
  ScreenFrame frame = BlankFrame(25);
  Scribble(frame, rng, 4000);
  std::string withMoves, without;
  CellWriter moving(AnsiCodes(RowMoves::DeleteInsert)), plain(AnsiCodes(RowMoves::None));
  moving.Update(frame, withMoves);
  plain.Update(frame, without);
  frame.cells.erase(frame.cells.begin(), frame.cells.begin() + 3 * 80);
  frame.cells.resize(25 * 80, FrameCell{'#', 0x4F});
  withMoves.clear();
  without.clear();
  moving.Update(frame, withMoves);
  plain.Update(frame, without);
  EXPECT_EQ(withMoves.substr(0, 17), "\x1b[1;1H\x1b[3M\x1b[23;1H");
  EXPECT_LT(withMoves.size() * 10, without.size());
}

TEST(CellWriter, SendsNothingWhenNothingChanged) {
  CellWriter writer(AnsiCodes());
  ScreenFrame frame = BlankFrame(25);
  std::string out;
  writer.Update(frame, out);
  EXPECT_FALSE(out.empty());
  out.clear();
  writer.Update(frame, out);
  EXPECT_EQ(out, "");
}

TEST(CellWriter, OneChangedCellCostsAMoveAndAGlyph) {
  CellWriter writer(AnsiCodes());
  ScreenFrame frame = BlankFrame(25);
  std::string out;
  writer.Update(frame, out);
  frame.cells[5 * 80 + 10].code = 'A';
  out.clear();
  writer.Update(frame, out);
  EXPECT_EQ(out, "\x1b[6;11HA");
}

// Where the locale is not UTF-8, lines go in the terminal's alternate set
// (xterm's acsc and switches here): the terminal shows them as lines, and
// the set is switched only where a run of lines starts, or after a colour
// change, which may reset it.
TEST(CellWriter, LinesInTheAlternateSetSwitchOnlyAtTheEdgesOfARun) {
  TerminalCodes codes = AnsiCodes();
  codes.glyphs = NarrowGlyphs(TextEncoding::Ascii, "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~");
  codes.alternateOn = "\x1b(0";
  codes.alternateOff = "\x1b(B";
  CellWriter writer(codes);
  ScreenFrame frame = BlankFrame(25);
  const std::uint8_t row[] = {0xDA, 0xC4, 0xC4, 'a', 'b', 0xC4, 0xC4, 0xBF};
  for (int c = 0; c < 8; ++c) frame.cells[c].code = row[c];
  frame.cells[10] = FrameCell{0xC4, 0x1E};
  std::string out;
  writer.Update(frame, out);
  Oracle oracle(25);
  oracle.Feed(out);
  EXPECT_EQ(oracle.Differs(frame), "");
  auto count = [&out](const std::string& what) {
    int n = 0;
    for (std::size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\x1b(0"), 3) << out;
  EXPECT_EQ(count("\x1b(B"), 3) << out;
  EXPECT_EQ(
      std::count_if(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }), 0);
}

// A palette change resends the cells of the changed colour only.
TEST(CellWriter, FadeStepResendsTheColourThatChanged) {
  CellWriter writer(AnsiCodes());
  ScreenFrame frame = BlankFrame(25);
  frame.cells[3 * 80 + 4] = FrameCell{'X', 0x0E};
  std::string out;
  writer.Update(frame, out);
  frame.palette[14] = {200, 200, 60};
  out.clear();
  writer.Update(frame, out);
  EXPECT_EQ(out, "\x1b[4;5H\x1b[38;2;200;200;60mX");
}

TEST(CellWriter, InvalidateResendsEverything) {
  CellWriter writer(AnsiCodes());
  ScreenFrame frame = BlankFrame(25);
  std::string first, second;
  writer.Update(frame, first);
  writer.Invalidate();
  writer.Update(frame, second);
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace skw
