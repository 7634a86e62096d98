// The start-up's mock disk check of drive C:, its fake report of a ruined
// hard drive and the fade to black. It only reads the drive.
#pragma once

#include "screen/text_screen.h"
#include "sections/program_state.h"

namespace skw {

// Sets state.StartTime; leaves 80 x 25 text, cleared, default colours, 7 on 0.
void DiskCheckGag(TextScreen& screen, ProgramState& state);

// Its two halves: the report with its three pauses, then the fade to black
// and the mode reset.
void ShowDiskReport(TextScreen& screen, ProgramState& state);
void FadeToBlack(TextScreen& screen);

}  // namespace skw
