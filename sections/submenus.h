// The six section submenus: a list of entries inside the box the main menu
// has opened, each opening an article, an ANSI screen or a form.
#pragma once

#include <string_view>
#include <vector>

#include "screen/text_screen.h"
#include "sections/program_state.h"

namespace skw {

void IntroductionSubmenu(TextScreen& screen, ProgramState& state);
void GeneralSubmenu(TextScreen& screen, ProgramState& state);
void GroupNewsSubmenu(TextScreen& screen, ProgramState& state);
void ReviewsSubmenu(TextScreen& screen, ProgramState& state);
void InterviewsSubmenu(TextScreen& screen, ProgramState& state);
void ApplicationsSubmenu(TextScreen& screen, ProgramState& state);

// What the submenus open from the archives: each article (ARTICLES.n) and
// each ANSI screen (ANSI.n), as the entry tables name them.
struct SectionReference {
  int archive;
  std::string_view section;
};
std::vector<SectionReference> SubmenuArticles();
std::vector<SectionReference> SubmenuScreens();

}  // namespace skw
