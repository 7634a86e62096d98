#include "sections/article_pager.h"

#include <algorithm>
#include <string_view>

#include "pictures/pictures.h"
#include "platform/adapter.h"
#include "platform/dos.h"
#include "platform/key_codes.h"
#include "screen/built_in_image.h"

namespace skw {
namespace {

constexpr char kFullBlock = '\xDB';
constexpr std::string_view kSavedScreen = "TEMP.SCN";
constexpr std::uint16_t kSavedBytes = 5000;  // 25 rows and the 1000 bytes after them

constexpr std::string_view kMissingNotice =
    "  This article is missing from the archive. Press ESC to go back to the menu.";
static_assert(kMissingNotice.size() <= kArticleWidth);

// Each row goes through the ordinary print from column 2 of the row above:
// 80 characters do not fit in the 79 columns left, so the fit check starts a
// new line and the row lands on the next screen row across its whole width.
void PrintWindowRow(TextScreen& screen, int k, std::string_view text) {
  screen.SetCursor(kPagerFirstRow - 2 + k, 2);
  screen.PrintLine(text);
}

}  // namespace

PagerStep PagerKey(PagerView& view, int& readerColor, int code) {
  const bool fits = view.count <= kPagerRows;
  auto show = [&view](int top) {
    view.top = top;
    view.bottom = top + kPagerRows - 1;
    return PagerStep::Move;
  };
  switch (code) {
    case ascii::kEscape: return PagerStep::Leave;
    case scan::kLeft: readerColor = readerColor - 1 < 1 ? 15 : readerColor - 1; return PagerStep::Recolour;
    case scan::kRight: readerColor = readerColor + 1 > 15 ? 1 : readerColor + 1; return PagerStep::Recolour;
    case scan::kUp:
      if (view.top == 1) return PagerStep::Nothing;
      return show(view.top - 1);
    case scan::kDown:
      if (view.bottom == view.count || view.bottom + 1 > view.count) return PagerStep::Nothing;
      return show(view.top + 1);
    case scan::kHome:
      if (fits || view.top == 1) return PagerStep::Nothing;
      return show(1);
    case scan::kEnd:
      if (fits || view.bottom == view.count) return PagerStep::Nothing;
      return show(view.count - (kPagerRows - 1));
    case scan::kPgUp:
      if (fits || view.top == 1) return PagerStep::Nothing;
      return show(std::max(1, view.top - kPagerRows));
    case scan::kPgDn:
      if (fits || view.bottom == view.count) return PagerStep::Nothing;
      // 13, not 14: the page's last row stays on as the first of the next.
      if (view.bottom + (kPagerRows - 1) > view.count) return show(view.count - (kPagerRows - 1));
      return show(view.top + (kPagerRows - 1));
    default: return PagerStep::Nothing;
  }
}

int MeterFill(int count, int top, int bottom) {
  if (bottom == count) return kMeterCells;
  if (top == 1 || count <= 0) return 1;
  // Single precision on purpose: the cell boundaries are the single-precision
  // values of 0.05, 0.10, ... 1.0, and b / count lands on some of them
  // exactly, so wider arithmetic would move a view onto the other cell.
  const float share = static_cast<float>(bottom) / static_cast<float>(count);
  for (int k = 1; k <= kMeterCells; ++k) {
    if (share < static_cast<float>(k) / static_cast<float>(kMeterCells)) return k;
  }
  return kMeterCells;
}

void DrawArticleRows(TextScreen& screen, const ProgramState& state, const PagerView& view) {
  screen.SetColour(state.ReaderColor, 0);
  if (view.count < 0) {
    std::string notice(kMissingNotice);
    notice.resize(kArticleWidth, ' ');
    const std::string blank(kArticleWidth, ' ');
    for (int k = 1; k <= kPagerRows; ++k) PrintWindowRow(screen, k, k == 1 ? notice : blank);
    return;
  }
  for (int k = 1; k <= kPagerRows; ++k) {
    PrintWindowRow(screen, k, state.ArticleLines[view.top + k - 1]);
  }
}

void DrawPositionMeter(TextScreen& screen, int count, int top, int bottom) {
  const int filled = MeterFill(count, top, bottom);
  std::string meter(kMeterCells, ' ');
  std::fill_n(meter.begin(), filled, kFullBlock);
  screen.SetColour(8, 7);
  screen.SetCursor(kMeterRow, kMeterColumn);
  screen.PrintLine(meter);
}

void ShowArticle(TextScreen& screen, ProgramState& state, const std::string& title, const std::string& author,
                 const std::string& date, int count) {
  SaveScreenImage(kSavedScreen, kColourSegment, 0, kSavedBytes);

  // The view never reaches past the table, whatever count it is handed.
  PagerView view{std::min(count, kArticleRows)};
  ShowImage(ImageAddress(pictures::StoredPicture(pictures::Picture::PagerScreen)), 0, screen);

  // One dark cell and 19 light ones, whatever the article's length; an
  // article that fits in the window keeps this look, as its meter is never
  // redrawn.
  screen.SetColour(7, 0);
  screen.SetCursor(kMeterRow, kMeterColumn);
  screen.PrintLine(std::string(kMeterCells, kFullBlock));
  screen.SetColour(8, 0);
  screen.SetCursor(kMeterRow, kMeterColumn);
  screen.PrintLine(std::string(1, kFullBlock));

  DrawArticleRows(screen, state, view);

  screen.SetColour(7, 0);
  screen.SetCursor(4, 25);
  screen.PrintLine(title);
  screen.SetCursor(5, 26);
  screen.PrintLine(author);
  screen.SetCursor(6, 34);
  screen.PrintLine(date);

  for (;;) {
    const PagerStep step = PagerKey(view, state.ReaderColor, KeyValue(screen.NextKey()));
    if (step == PagerStep::Leave) break;
    if (step == PagerStep::Nothing) continue;
    DrawArticleRows(screen, state, view);
    if (step == PagerStep::Move) DrawPositionMeter(screen, view.count, view.top, view.bottom);
  }

  screen.SetColour(7, 0);
  screen.ClearScreen();
  // Keys typed while the article was open must not reach the submenu.
  screen.FlushKeyboard();
  LoadScreenImage(kSavedScreen);
  DeleteFiles(kSavedScreen);
}

}  // namespace skw
