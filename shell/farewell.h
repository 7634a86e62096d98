// Leaving the magazine: the exit prompt and the farewell screen.
#pragma once

#include "screen/text_screen.h"
#include "sections/program_state.h"

namespace skw {

// Asks in the open exit box; returns only when the reader declines.
void ConfirmExit(TextScreen& screen, const ProgramState& state);

// The banner, the times of entering and leaving, the verse; ends the
// program with exit code 0.
[[noreturn]] void ShowFarewell(TextScreen& screen, const ProgramState& state);

}  // namespace skw
