// The text palette driver (TPAL): fades the colours of the text screen by
// reprogramming the DAC through its ports, leaving video memory alone.
//
// Every operation does nothing outside the colour text modes (BIOS mode byte
// above 3). The fades and the blackout need InitTPALDriver first; without it
// they print a notice on `screen` and do nothing else.
#pragma once

#include <functional>
#include <string>

#include "screen/text_screen.h"

namespace skw {

// The reference palette: empty until InitTPALDriver has run, then the tag
// 04h "TPL" and the 768 DAC bytes, red, green, blue of entry 0 up to 255.
const std::string& SavedTextPalette();

// Takes the current DAC as the reference palette; each call replaces it.
void InitTPALDriver();

// Called after each pass of a fade has been written to the DAC.
using FadePassWatcher = std::function<void()>;

// Fades from the reference palette to black: one pass per displayed frame at
// levels 1, 1 + step, ... below 63, every component lowered by the level (not
// below 0), with step = speed held to 1..10; then TPALBlackout.
void TPALFadeOut(TextScreen& screen, int speed, const FadePassWatcher& watcher = {});

// Writes 0 to the DAC 778 times from entry 0: every entry black.
void TPALBlackout(TextScreen& screen);

}  // namespace skw
