// The main menu in its five layouts, its help screen and its restore.
#pragma once

#include "screen/text_screen.h"
#include "sections/program_state.h"

namespace skw {

// Runs the menu of `layout` (1..5); returns only after F2 has chosen a new
// layout (stored in state.MenuStyle).
void RunMainMenu(TextScreen& screen, ProgramState& state, int layout);

// The layout's picture with only the current entry highlighted.
void RestoreMainMenu(TextScreen& screen, const ProgramState& state);

// The help picture until a key is pressed; the key is consumed.
void ShowHelpScreen(TextScreen& screen);

}  // namespace skw
