// The chooser of the main menu's layout.
#pragma once

#include "screen/text_screen.h"
#include "sections/program_state.h"

namespace skw {

// Stores 1..5 in state.MenuStyle and returns; Escape ends the program
// through the farewell screen without a prompt.
void ChooseMenuStyle(TextScreen& screen, ProgramState& state);

}  // namespace skw
