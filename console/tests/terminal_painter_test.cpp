// The terminal painter with no terminal: frames in, bytes out, the bytes
// replayed into libvterm of the terminal's size. What it shows there is the
// frame and its cursor, the notice while the terminal is too small (with one
// request for the mode's size), and, on leaving, the cursor under the screen.
#include "console/terminal_painter.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <string>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/cp437.h"

namespace skw {
namespace {

// A terminal of libvterm's, which tracks whether the cursor is shown.
class Terminal {
 public:
  Terminal(int rows, int columns) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Terminal*>(user)->cursorVisible_ = value->boolean;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() { vterm_free(vt_); }
  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  void Resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }

  std::string Row(int row) const {
    char text[512];
    const std::size_t n = vterm_screen_get_text(screen_, text, sizeof text, {row, row + 1, 0, 80});
    std::string line(text, n);
    return line.erase(line.find_last_not_of(' ') + 1);
  }
  bool Shows(const std::string& text) const {
    int rows = 0, columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    for (int row = 0; row < rows; ++row)
      if (Row(row).find(text) != std::string::npos) return true;
    return false;
  }
  char32_t Glyph(int row, int column) const { return Cell(row, column).chars[0]; }
  Rgb Foreground(int row, int column) const { return Colour(Cell(row, column).fg); }
  Rgb Background(int row, int column) const { return Colour(Cell(row, column).bg); }
  VTermPos Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  bool CursorVisible() const { return cursorVisible_; }

 private:
  VTermScreenCell Cell(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, {row, column}, &cell);
    return cell;
  }
  Rgb Colour(VTermColor colour) const {
    vterm_screen_convert_color_to_rgb(screen_, &colour);
    return {colour.rgb.red, colour.rgb.green, colour.rgb.blue};
  }

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
};

class TerminalPainterTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("TERM", "xterm-256color", 1);
    setenv("COLORTERM", "truecolor", 1);
    std::string reason;
    ASSERT_TRUE(LoadTerminalCaps(-1, caps_, reason)) << reason;
  }
  void SetUp() override {
    ASSERT_GE(CreateAdapter(), 0);
    bios::SetMode(bios::kColourText);
  }
  static void Put(int row, int column, std::uint8_t code, std::uint8_t attribute) {
    TheAdapter().video[(row * 80 + column) * 2] = code;
    TheAdapter().video[(row * 80 + column) * 2 + 1] = attribute;
  }
  static ScreenFrame Frame() {
    ScreenFrame frame;
    CaptureFrame(TheAdapter(), true, frame);
    return frame;
  }
  static std::string Paint(TerminalPainter& painter, const ScreenFrame& frame) {
    std::string out;
    painter.Paint(frame, out);
    return out;
  }

  static inline TerminalCaps caps_;
};

// The cells in their colours, and the cursor where the CRTC puts it; while
// cells are written the cursor is hidden, and it shows again after them.
TEST_F(TerminalPainterTest, PaintsTheFrameAndItsCursor) {
  // Made from capabilities that are gone by the time it paints.
  const auto made = [] {
    const TerminalCaps loaded = caps_;
    return std::make_unique<TerminalPainter>(loaded);
  }();
  TerminalPainter& painter = *made;
  painter.Resize(25, 80);
  Terminal terminal(25, 80);
  Put(0, 0, 'S', 0x1E);
  Put(12, 40, 0xDB, 0x04);
  Put(24, 79, 0xB1, 0x6F);
  bios::SetCursorCell(3 * 80 + 10);
  bios::SetCursorShown(true);
  terminal.Feed(Paint(painter, Frame()));
  EXPECT_EQ(terminal.Glyph(0, 0), U'S');
  EXPECT_EQ(terminal.Foreground(0, 0), TextColour(TheAdapter(), 14));
  EXPECT_EQ(terminal.Background(0, 0), TextColour(TheAdapter(), 1));
  EXPECT_EQ(terminal.Glyph(12, 40), U'█');
  EXPECT_EQ(terminal.Foreground(12, 40), TextColour(TheAdapter(), 4));
  EXPECT_EQ(terminal.Glyph(24, 79), U'▒');
  EXPECT_EQ(terminal.Background(24, 79), TextColour(TheAdapter(), 6));
  EXPECT_EQ(terminal.Cursor().row, 3);
  EXPECT_EQ(terminal.Cursor().col, 10);
  EXPECT_TRUE(terminal.CursorVisible());

  // Nothing new: nothing sent.
  EXPECT_EQ(Paint(painter, Frame()), "");
  // A change: the cursor is hidden first, then the cell, then the cursor.
  Put(5, 5, 'k', 0x07);
  const std::string update = Paint(painter, Frame());
  EXPECT_EQ(update.rfind(caps_.hideCursor, 0), 0u) << update;
  terminal.Feed(update);
  EXPECT_EQ(terminal.Glyph(5, 5), U'k');
  EXPECT_EQ(terminal.Cursor().row, 3);
  EXPECT_TRUE(terminal.CursorVisible());
  bios::SetCursorShown(false);
  terminal.Feed(Paint(painter, Frame()));
  EXPECT_FALSE(terminal.CursorVisible());
}

// A terminal smaller than the text mode shows the notice, asks once for the
// mode's size, and shows the screen once it has room; one asked to grow for
// 50 rows is asked to give them back when the mode goes back to 25.
TEST_F(TerminalPainterTest, TooSmallShowsTheNoticeAndAsksForTheSize) {
  TerminalPainter painter(caps_);
  Terminal terminal(24, 80);
  Put(0, 0, 'S', 0x07);
  struct Step {
    int terminalRows;  // 0: the same as before, not told again
    int modeRows;
    const char* request;  // the size asked for, or ""
    const char* notice;   // the notice's first line, or "" for the screen
    // clang-format off
  } const steps[] = {
      {24, 25, "\x1b[8;25;80t", "Skarnweave needs a terminal of 80 x 25;"},
      { 0, 25, "",              nullptr},
      {25, 25, "",              ""},
      { 0, 50, "\x1b[8;50;80t", "Skarnweave needs a terminal of 80 x 50;"},
      {50, 50, "",              ""},
      { 0, 25, "\x1b[8;25;80t", ""},
  };
  // clang-format on
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.terminalRows << " rows, mode " << step.modeRows);
    if (step.terminalRows > 0) {
      painter.Resize(step.terminalRows, 80);
      terminal.Resize(step.terminalRows, 80);
    }
    if (bios::TextRows() != step.modeRows) bios::SetTextRows(step.modeRows);
    Put(0, 0, 'S', 0x07);
    const std::string out = Paint(painter, Frame());
    if (!step.notice) {
      EXPECT_EQ(out, "") << "the notice stands, nothing is sent again";
      continue;
    }
    std::smatch request;
    std::regex_search(out, request, std::regex("\x1b\\[8;[0-9]+;[0-9]+t"));
    EXPECT_EQ(request.str(), step.request);
    terminal.Feed(out);
    if (*step.notice) {
      EXPECT_TRUE(terminal.Shows(step.notice));
      EXPECT_TRUE(terminal.Shows("this one is 80 x " +
                                 std::to_string(step.terminalRows ? step.terminalRows : 25) + "."));
    } else {
      EXPECT_EQ(terminal.Row(0), "S");
      EXPECT_FALSE(terminal.Shows("Skarnweave needs"));
    }
  }
}

// On leaving, the cursor goes to the first row below what the screen shows
// (a glyph, or a background that is not black), or to the terminal's last
// row when the screen shows something there; and it is shown again.
TEST_F(TerminalPainterTest, GiveBackLeavesTheCursorBelowTheScreen) {
  const struct {
    int terminalRows, lastRowUsed;  // -1: nothing shown
    std::uint8_t attribute;
    int leaveRow;
  } cases[] = {
      {25, -1, 0x07, 0}, {25, 9, 0x07, 10}, {25, 9, 0x10, 10}, {25, 24, 0x07, 24}, {50, 24, 0x07, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.terminalRows << " rows, last row used " << c.lastRowUsed);
    bios::SetMode(bios::kColourText);
    if (c.lastRowUsed >= 0) Put(c.lastRowUsed, 3, c.attribute & 0xF0 ? ' ' : 'x', c.attribute);
    TerminalPainter painter(caps_);
    painter.Resize(c.terminalRows, 80);
    const ScreenFrame frame = Frame();
    EXPECT_EQ(painter.LeaveRow(frame), c.leaveRow);
    Terminal terminal(c.terminalRows, 80);
    terminal.Feed(painter.TakeBytes());
    terminal.Feed(Paint(painter, frame));
    EXPECT_FALSE(terminal.CursorVisible());
    terminal.Feed(painter.GiveBackBytes(frame));
    EXPECT_EQ(terminal.Cursor().row, c.leaveRow);
    EXPECT_EQ(terminal.Cursor().col, 0);
    EXPECT_TRUE(terminal.CursorVisible());
  }
}

}  // namespace
}  // namespace skw
