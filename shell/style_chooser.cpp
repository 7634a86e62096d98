/*
 * Lets the reader pick one of five menu layouts with Up, Down and Enter over a stored picture. The
 * selection stays local until Enter writes it to state.MenuStyle.
 */
#include "shell/style_chooser.h"

#include <string>

#include "pictures/pictures.h"
#include "platform/key_codes.h"
#include "screen/built_in_image.h"
#include "shell/farewell.h"

namespace skw {
namespace {

constexpr int kFieldWidth = 38;
constexpr int kFirstRow = 16;
constexpr int kColumn = 22;

// The layouts' names, as the chooser's picture shows them.
// clang-format off
constexpr std::string_view kStyleNames[5] = {"Cyan Tower", "Steel Ledger", "Slate Corner",
                                             "Magenta Strip", "Shadow Deck"};
// clang-format on

std::string Centred(std::string_view name) {
  // "Magenta Strip" has 13 characters: (38 - 13) / 2 gives 12 blanks on the left, and the resize
  // below adds 13 on the right. A name must not exceed 38 characters, or the unsigned subtraction
  // would wrap.
  const std::size_t left = (kFieldWidth - name.size()) / 2;
  std::string field(left, ' ');
  field += name;
  field.resize(kFieldWidth, ' ');
  return field;
}

void PrintEntry(TextScreen& screen, int entry) {
  screen.SetCursor(kFirstRow + entry - 1, kColumn);
  screen.PrintLine(Centred(kStyleNames[entry - 1]));
}

void Redraw(TextScreen& screen, int selection) {
  screen.SetColour(7, 0);
  // Every entry is reprinted in normal colours first, which clears the old bar.
  for (int entry = 1; entry <= 5; ++entry) PrintEntry(screen, entry);
  screen.SetColour(15, 7);
  PrintEntry(screen, selection);
}

}  // namespace

void ChooseMenuStyle(TextScreen& screen, ProgramState& state) {
  ShowImage(ImageAddress(pictures::StoredPicture(pictures::Picture::StyleChooserScreen)), 0, screen);
  int selection = 1;
  screen.SetColour(15, 7);
  PrintEntry(screen, selection);
  for (;;) {
    switch (KeyValue(screen.NextKey())) {
      case ascii::kEscape:
        screen.SetColour(7, 0);
        screen.ClearScreen();
        // This call does not return, so control cannot run on into the next case.
        ShowFarewell(screen, state);
      case scan::kDown:
        // 5 % 5 + 1 = 1, so Down wraps to the top.
        selection = selection % 5 + 1;
        Redraw(screen, selection);
        break;
      case scan::kUp:
        selection = selection == 1 ? 5 : selection - 1;
        Redraw(screen, selection);
        break;
      case ascii::kEnter: state.MenuStyle = selection; return;
      default: break;
    }
  }
}

}  // namespace skw
