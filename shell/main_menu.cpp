/*
 * Runs the main menu: it shows the layout's picture, moves a highlight over the labels and opens
 * the chosen section. RunMainMenu is the loop; what varies by layout comes from the MenuLayout
 * table, while kEntries says what each choice opens. The current choice lives in state.MenuChoice,
 * counted from 1, so that RestoreMainMenu can put the menu back after a section, the help screen
 * or a declined exit has drawn over it.
 */
#include "shell/main_menu.h"

#include "platform/key_codes.h"
#include "screen/built_in_image.h"
#include "screen/window_manager.h"
#include "sections/artwork_list.h"
#include "sections/submenus.h"
#include "shell/farewell.h"
#include "shell/menu_layouts.h"
#include "shell/style_chooser.h"

namespace skw {
namespace {

enum class Section { Introduction, General, GroupNews, Reviews, Interviews, Artwork, Applications, Exit };

struct Entry {
  Section section;
  bool hasBox;
  int top, bottom, left, right;  // the section box's interior
};

// Indexed by choice minus 1, like the labels of each layout, so both tables must keep the same
// order. Artwork opens without a box, and its zeros are not used.
constexpr Entry kEntries[8] = {
    {Section::Introduction, true, 11, 15, 25, 55}, {Section::General, true, 10, 14, 25, 55},
    {Section::GroupNews, true, 9, 17, 25, 55},     {Section::Reviews, true, 11, 17, 26, 55},
    {Section::Interviews, true, 11, 15, 26, 55},   {Section::Artwork, false, 0, 0, 0, 0},
    {Section::Applications, true, 11, 14, 26, 55}, {Section::Exit, true, 12, 12, 25, 55},
};

void ShowPicture(TextScreen& screen, pictures::Picture picture) {
  ShowImage(ImageAddress(pictures::StoredPicture(picture)), 0, screen);
}

void PrintLabel(TextScreen& screen, const MenuLayout& layout, const MenuLabel& label, std::string_view text) {
  screen.SetCursor(label.row, label.column);
  if (layout.labelsEndLines) screen.PrintLine(text);
  else screen.PrintText(text);
}

void Highlight(TextScreen& screen, const MenuLayout& layout, int choice) {
  screen.SetColour(layout.highlightFg, layout.highlightBg);
  const MenuLabel& label = layout.labels[choice - 1];
  PrintLabel(screen, layout, label, label.highlight);
}

// All labels in the normal colours, then the chosen one highlighted.
void RedrawHighlight(TextScreen& screen, const MenuLayout& layout, int choice) {
  screen.SetColour(layout.normalFg, layout.normalBg);
  // Stops at layout.entries, so the empty eighth label of the bar layout, at row 0 and column 0,
  // is not printed.
  for (int i = 0; i < layout.entries; ++i)
    PrintLabel(screen, layout, layout.labels[i], layout.labels[i].normal);
  Highlight(screen, layout, choice);
}

// The new choice for a navigation key, or 0 when the key is not one of the
// layout's navigation keys.
int Navigate(const MenuLayout& layout, int choice, int key) {
  const int n = layout.entries;
  switch (layout.navigation) {
    case MenuNavigation::Vertical:
      // Wraps at the end: with 8 entries, choice 8 gives 8 % 8 + 1 = 1, and choice 3 gives 4.
      if (key == scan::kDown) return choice % n + 1;
      if (key == scan::kUp) return choice == 1 ? n : choice - 1;
      return 0;
    case MenuNavigation::Horizontal:
      if (key == scan::kRight) return choice % n + 1;
      if (key == scan::kLeft) return choice == 1 ? n : choice - 1;
      return 0;
    case MenuNavigation::Grid:
      if (key == scan::kRight) return choice % n + 1;
      if (key == scan::kLeft) return choice == 1 ? n : choice - 1;
      // Down moves one row of four, so 2 becomes 6. On the lower row the choice is returned
      // unchanged, which still marks the key as handled because it is not 0.
      if (key == scan::kDown) return choice <= 4 ? choice + 4 : choice;
      if (key == scan::kUp) return choice >= 5 ? choice - 4 : choice;
      return 0;
  }
  return 0;
}

void OpenBox(TextScreen& screen, const MenuLayout& layout, const Entry& entry) {
  const BoxColours& c = layout.box;
  DrawBevelBox(screen, c.colour, c.mid, c.light, c.dark, entry.top, entry.bottom, entry.left, entry.right);
}

void OpenSection(TextScreen& screen, ProgramState& state, const MenuLayout& layout, int choice) {
  const Entry& entry = kEntries[choice - 1];
  // The box comes first because the submenu or the exit prompt is then drawn inside it. Nothing
  // here removes it; the caller redraws the whole menu afterwards.
  if (entry.hasBox) OpenBox(screen, layout, entry);
  switch (entry.section) {
    case Section::Introduction: IntroductionSubmenu(screen, state); break;
    case Section::General: GeneralSubmenu(screen, state); break;
    case Section::GroupNews: GroupNewsSubmenu(screen, state); break;
    case Section::Reviews: ReviewsSubmenu(screen, state); break;
    case Section::Interviews: InterviewsSubmenu(screen, state); break;
    case Section::Artwork: ShowArtworkList(screen, state); break;
    case Section::Applications: ApplicationsSubmenu(screen, state); break;
    case Section::Exit: ConfirmExit(screen, state); break;
  }
}

}  // namespace

void ShowHelpScreen(TextScreen& screen) {
  ShowPicture(screen, pictures::Picture::HelpScreen);
  screen.WaitKey();
}

void RestoreMainMenu(TextScreen& screen, const ProgramState& state) {
  // Goes by state.MenuStyle, whereas RunMainMenu goes by its argument. The two must agree, or the
  // menu would come back in another layout than the one taking the keys.
  const MenuLayout& layout = LayoutFor(state.MenuStyle);
  ShowPicture(screen, layout.picture);
  Highlight(screen, layout, state.MenuChoice);
}

void RunMainMenu(TextScreen& screen, ProgramState& state, int layoutNumber) {
  const MenuLayout& layout = LayoutFor(layoutNumber);
  ShowPicture(screen, layout.picture);
  state.MenuChoice = 1;
  Highlight(screen, layout, state.MenuChoice);
  for (;;) {
    const int key = KeyValue(screen.NextKey());
    if (key == scan::kF1) {
      ShowHelpScreen(screen);
      RestoreMainMenu(screen, state);
    } else if (key == scan::kF2) {
      ChooseMenuStyle(screen, state);
      // Returning lets the caller start the newly chosen layout; `layout` still refers to the old
      // one.
      return;
    } else if (key == ascii::kEscape) {
      // Entry 7 is Exit. MenuChoice is left alone, so after a no the highlight returns to where it
      // was. In the bar layout, which has seven entries, this is the only route to the exit
      // prompt.
      OpenBox(screen, layout, kEntries[7]);
      ConfirmExit(screen, state);
      RestoreMainMenu(screen, state);
    } else if (const int next = Navigate(layout, state.MenuChoice, key); next != 0) {
      // The choice is stored before redrawing, so a later restore highlights the same entry.
      state.MenuChoice = next;
      RedrawHighlight(screen, layout, next);
    } else if (key == ascii::kEnter) {
      OpenSection(screen, state, layout, state.MenuChoice);
      RestoreMainMenu(screen, state);
    }
  }
}

}  // namespace skw
