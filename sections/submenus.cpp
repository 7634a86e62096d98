/*
 * Runs six vertical menus from constant tables with one shared key loop, Run. Each public submenu
 * function hands Run its table; Run paints the list, moves a wrapping highlight and on Enter
 * fetches an article, launches the viewer or calls a form, then stays in the loop until Escape.
 * Screens and forms are wrapped in a save and restore through TEMP.SCN, while article fetches are
 * called directly. The lists of archive sections are read from the same tables, so they name just
 * what Enter can open.
 */
#include "sections/submenus.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/key_codes.h"
#include "sections/application_forms.h"
#include "sections/archive_reader.h"
#include "sections/viewer_launch.h"

namespace skw {
namespace {

constexpr int kLabelColumn = 30;

// Says which field of an entry counts: Article and Screen use section, Form uses the function
// pointer.
enum class Action { Article, Screen, Form };

using Form = void (*)(TextScreen&);

struct SubmenuEntry {
  std::string_view label;
  Action action;
  std::string_view section;  // article or screen name
  Form form;
};

// Entries are numbered from 1, and entry n stands on screen row firstRow + n - 1. A table needs at
// least one entry, since Run highlights the first and Enter indexes the list.
struct Submenu {
  int firstRow;
  int archive;                      // ARTICLES.n of the article entries
  std::string_view firstHighlight;  // the highlight label of entry 1 on entry
  std::vector<SubmenuEntry> entries;
};

SubmenuEntry Article(std::string_view label, std::string_view section) {
  return {label, Action::Article, section, nullptr};
}

const Submenu kIntroduction{
    11,
    1,
    "     The Rebirth     ",
    {Article("     The Rebirth     ", "The Rebirth"), Article("   Quotes & Greets   ", "Quotes & Greets"),
     Article("   Member  Listing   ", "Member Listing"),
     Article(" Distrobution  Sites ", "Distrobution Sites"),
     Article("How To Use Skarnweave", "How To Use Skarnweave")}};

// The third entry is spelt out because Article would give it the wrong action; its archive is
// kScreenArchive, not the number in this table.
const Submenu kGeneral{10,
                       1,
                       "   Advertisements    ",
                       {Article("   Advertisements    ", "Advertisements"),
                        Article("  The Lighter Side   ", "The Lighter Side"),
                        {"   Whose  Ripping    ", Action::Screen, "VANTIX", nullptr},
                        Article("   Art Couriering    ", "Art Courier"),
                        Article(" Federation  Network ", "Federation")}};

// Its entry-highlight label is one cell shorter than the list label.
const Submenu kGroupNews{
    9,
    2,
    "  Vorne Reformation  ",
    {Article("  Vorne Reformation   ", "Vorne Reformation"), Article("   Ozel - New Blood   ", "Ozel"),
     Article("  KRY - Recent  News  ", "KRY"), Article("  Halvek - New Roots  ", "Halvek"),
     Article("    Zum - Uprising    ", "Zum"), Article("        Pelio         ", "Pelio"),
     Article("  Yrn - The Comeback  ", "Yrn"), Article(" Tessik - The Breakup ", "Tessik"),
     Article(" Brevin - A New Group ", "Brevin")}};

// Entry 5's section has no "Ansi" in its name, although its label has.
const Submenu kReviews{
    11,
    4,
    "  Ozel Ansi Reviews  ",
    {Article("  Ozel Ansi Reviews  ", "Ozel Ansi Reviews"),
     Article("  Ozel VGA  Reviews  ", "Ozel VGA Reviews"),
     Article("  Yrn  Ansi Reviews  ", "Yrn Ansi Reviews"),
     Article("   Yrn VGA  Reviews  ", "Yrn VGA Reviews"), Article(" Pelio Ansi  Reviews ", "Pelio Reviews"),
     Article("  Pelio VGA Reviews  ", "Pelio VGA Reviews"), Article("     RIP Reviews     ", "RIP Reviews")}};

// Here too the first highlight is one character short, 21 against the label's 22; Redraw uses the
// full label when the choice comes back to entry 1.
const Submenu kInterviews{11,
                          3,
                          "    VUL  Interview   ",
                          {Article("    VUL  Interview    ", "VUL Interview"),
                           Article("Gloomrider7  Interview", "Gloomrider7 Interview"),
                           Article(" Rustgleam  Interview ", "Rustgleam Interview"),
                           Article("    Orv  Interview    ", "Orv Interview"),
                           Article(" Vel Cobalt Interview ", "Vel Cobalt Interview")}};

// Archive 0 is only a filler: with no Article entry here, neither Run nor References reads it.
const Submenu kApplications{11,
                            0,
                            "   Apply as Artist   ",
                            {{"   Apply as Artist   ", Action::Form, "", ArtistApplication},
                             {"   Apply as Writer   ", Action::Form, "", WriterApplication},
                             {" Apply as Dist. Site ", Action::Form, "", DistSiteApplication},
                             {"  Apply as  Courier  ", Action::Form, "", CourierApplication}}};

// clang-format off
const Submenu* const kAllSubmenus[] = {&kIntroduction, &kGeneral, &kGroupNews,
                                       &kReviews,      &kInterviews, &kApplications};
// clang-format on

// The archive the General submenu's screen entry shows from.
constexpr int kScreenArchive = 1;

struct SchemeColours {
  int background, highlight;
};

// Normal entries are 0 on the box colour, the highlight in its bright form.
constexpr SchemeColours kSchemes[5] = {{3, 11}, {7, 15}, {7, 15}, {5, 12}, {3, 11}};

// The label is passed apart from the entry so that Run can print firstHighlight in place of the
// listed label.
void PrintEntry(TextScreen& screen, const Submenu& menu, int entry, std::string_view label) {
  screen.SetCursor(menu.firstRow + entry - 1, kLabelColumn);
  screen.PrintLine(label);
}

// Repaints the whole list in plain colours before the highlight, so the old choice need not be
// known. Choice counts from 1.
void Redraw(TextScreen& screen, const Submenu& menu, SchemeColours colours, int choice) {
  screen.SetColour(0, colours.background);
  for (std::size_t i = 0; i < menu.entries.size(); ++i)
    PrintEntry(screen, menu, static_cast<int>(i) + 1, menu.entries[i].label);
  screen.SetColour(colours.highlight, colours.background);
  PrintEntry(screen, menu, choice, menu.entries[choice - 1].label);
}

// Screens and forms put the submenu's screen back from TEMP.SCN.
void AroundSavedScreen(const auto& show) {
  // 0xB800 is the colour text segment; 80 x 25 cells of two bytes take 4000 bytes, so 5000 covers
  // the page.
  SaveScreenImage("TEMP.SCN", 0xB800, 0, 5000);
  show();
  LoadScreenImage("TEMP.SCN");
  DeleteFiles("TEMP.SCN");
}

void Run(TextScreen& screen, ProgramState& state, const Submenu& menu) {
  // MenuStyle must already be 1..5: it picks the scheme, and its starting value of 0 would index
  // before the array.
  const SchemeColours colours = kSchemes[state.MenuStyle - 1];
  const int count = static_cast<int>(menu.entries.size());
  std::string author, date;  // fresh on every entry, kept between fetches
  screen.SetColour(0, colours.background);
  for (int entry = 1; entry <= count; ++entry) PrintEntry(screen, menu, entry, menu.entries[entry - 1].label);
  screen.SetColour(colours.highlight, colours.background);
  PrintEntry(screen, menu, 1, menu.firstHighlight);
  int choice = 1;
  for (;;) {
    switch (KeyValue(screen.NextKey())) {
      case ascii::kEscape: return;
      case scan::kDown:
        // Wraps round: with five entries, Down from 5 goes to 1, and Up from 1 goes to 5.
        choice = choice == count ? 1 : choice + 1;
        Redraw(screen, menu, colours, choice);
        break;
      case scan::kUp:
        choice = choice == 1 ? count : choice - 1;
        Redraw(screen, menu, colours, choice);
        break;
      case ascii::kEnter: {
        const SubmenuEntry& entry = menu.entries[choice - 1];
        switch (entry.action) {
          case Action::Article: {
            int lines = 0;
            FetchArticle(screen, state, menu.archive, std::string(entry.section), author, date, lines);
            break;
          }
          case Action::Screen:
            // Asks for 25 rows whatever state.ViewerLines holds. The lambda may capture by
            // reference because it is run before the call returns.
            AroundSavedScreen(
                [&] { LaunchViewer(std::string(entry.section), 25, std::to_string(kScreenArchive)); });
            break;
          case Action::Form: AroundSavedScreen([&] { entry.form(screen); }); break;
        }
        break;
      }
      default: break;
    }
  }
}

// References come in table order. Their section views point into string literals, so they stay
// valid after the vector is gone. For Screen the result is the single pair 1 and VANTIX; forms
// never appear, as they have no section.
std::vector<SectionReference> References(Action action) {
  std::vector<SectionReference> references;
  for (const Submenu* menu : kAllSubmenus) {
    for (const SubmenuEntry& entry : menu->entries) {
      if (entry.action == action)
        references.push_back({action == Action::Screen ? kScreenArchive : menu->archive, entry.section});
    }
  }
  return references;
}

}  // namespace

std::vector<SectionReference> SubmenuArticles() { return References(Action::Article); }
std::vector<SectionReference> SubmenuScreens() { return References(Action::Screen); }

void IntroductionSubmenu(TextScreen& screen, ProgramState& state) { Run(screen, state, kIntroduction); }
void GeneralSubmenu(TextScreen& screen, ProgramState& state) { Run(screen, state, kGeneral); }
void GroupNewsSubmenu(TextScreen& screen, ProgramState& state) { Run(screen, state, kGroupNews); }
void ReviewsSubmenu(TextScreen& screen, ProgramState& state) { Run(screen, state, kReviews); }
void InterviewsSubmenu(TextScreen& screen, ProgramState& state) { Run(screen, state, kInterviews); }
void ApplicationsSubmenu(TextScreen& screen, ProgramState& state) { Run(screen, state, kApplications); }

}  // namespace skw
