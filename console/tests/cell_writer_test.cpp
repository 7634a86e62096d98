// The cell writer against an independent terminal emulator: whatever it
// sends, replayed into libvterm, must leave every cell as the frame has it.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>

#include "console/cell_writer.h"
#include "platform/cp437.h"

namespace skw {
namespace {

TerminalCodes AnsiCodes() {
  return {[](int row, int column) {
            return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
          },
          [](Rgb fg, Rgb bg) {
            char text[64];
            std::snprintf(text, sizeof text, "\x1b[38;2;%d;%d;%d;48;2;%d;%d;%dm", fg.r, fg.g, fg.b,
                          bg.r, bg.g, bg.b);
            return std::string(text);
          }};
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

  // Compares every cell; returns the first difference, or "".
  std::string Differs(const ScreenFrame& frame) const {
    for (int row = 0; row < rows_; ++row) {
      for (int col = 0; col < 80; ++col) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, {row, col}, &cell);
        const TermCell& want = frame.cells[row * 80 + col];
        const char32_t glyph = cell.chars[0] ? cell.chars[0] : U' ';
        VTermColor fg = cell.fg, bg = cell.bg;
        vterm_screen_convert_color_to_rgb(screen_, &fg);
        vterm_screen_convert_color_to_rgb(screen_, &bg);
        const bool same = glyph == want.glyph && fg.rgb.red == want.fg.r &&
                          fg.rgb.green == want.fg.g && fg.rgb.blue == want.fg.b &&
                          bg.rgb.red == want.bg.r && bg.rgb.green == want.bg.g &&
                          bg.rgb.blue == want.bg.b;
        if (!same)
          return "cell " + std::to_string(row + 1) + "," + std::to_string(col + 1) +
                 " glyph " + std::to_string(glyph) + " want " + std::to_string(want.glyph);
      }
    }
    return "";
  }

 private:
  int rows_;
  VTerm* vt_;
  VTermScreen* screen_;
};

ScreenFrame BlankFrame(int rows) {
  ScreenFrame frame;
  frame.rows = rows;
  frame.cells.assign(rows * 80, TermCell{U' ', {170, 170, 170}, {0, 0, 0}});
  return frame;
}

// Random edits of glyphs and colours from a small palette, as screens change.
void Scribble(ScreenFrame& frame, std::mt19937& rng, int edits) {
  const Rgb palette[] = {{0, 0, 0}, {170, 0, 0}, {85, 255, 255}, {255, 255, 255}, {170, 85, 0}};
  std::uniform_int_distribution<int> cell(0, frame.rows * 80 - 1), code(1, 254), colour(0, 4);
  for (int i = 0; i < edits; ++i) {
    TermCell& c = frame.cells[cell(rng)];
    c.glyph = cp437::ToUnicode(static_cast<std::uint8_t>(code(rng)));
    if (c.glyph == 0xA0) c.glyph = U' ';
    c.fg = palette[colour(rng)];
    c.bg = palette[colour(rng)];
  }
}

TEST(CellWriter, TerminalEndsUpWithEveryCellOfTheFrame) {
  for (int rows : {25, 50}) {
    std::mt19937 rng(rows);
    Oracle oracle(rows);
    CellWriter writer(AnsiCodes());
    ScreenFrame frame = BlankFrame(rows);
    // The terminal starts cleared in the default colours, which the writer
    // does not know: its first update sends every cell.
    for (int round = 0; round < 40; ++round) {
      Scribble(frame, rng, round == 0 ? 4000 : 1 + round * 7);
      std::string out;
      writer.Update(frame, out);
      oracle.Feed(out);
      ASSERT_EQ(oracle.Differs(frame), "") << "rows " << rows << ", round " << round;
    }
  }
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
  frame.cells[5 * 80 + 10].glyph = U'A';
  out.clear();
  writer.Update(frame, out);
  EXPECT_EQ(out, "\x1b[6;11HA");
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
