/*
 * Asks whether to leave and, on yes, shows the closing screen and ends the program. ConfirmExit
 * draws only its prompt, so the caller must have opened the exit box first. ShowFarewell does not
 * return, and it needs the start time that the disk report put in the program state.
 */
#include "shell/farewell.h"

#include <cctype>
#include <string>

#include "pictures/pictures.h"
#include "platform/key_buffer.h"
#include "platform/pc.h"
#include "screen/built_in_image.h"
#include "shell/menu_layouts.h"

namespace skw {
namespace {

// clang-format off
constexpr std::string_view kVerse[12] = {
    "The carrier drops, the lights go low,",
    "the last line scrolls from view;",
    "the blocks we shaded, row by row,",
    "were shaded here for you.",
    "A drive can die, a group can fall,",
    "a board can lose its tone,",
    "but art goes out from call to call",
    "and never rides alone.",
    "So hang up now and free the line,",
    "the night is nearly gone;",
    "we'll weave again in rust and shine",
    "and leave the node light on.",
};
// clang-format on
constexpr std::string_view kSignature =
    "                  -- VUL and all of Skarnweave, The Cathedral of Rust, 1995";

std::string UpperCase(std::string key) {
  // toupper is undefined for negative values other than EOF, so each character goes through
  // unsigned char first.
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

void ConfirmExit(TextScreen& screen, const ProgramState& state) {
  const PromptColours colours = ExitPromptColours(state.MenuStyle);
  screen.SetColour(colours.fg, colours.bg);
  screen.SetCursor(12, 30);
  screen.PrintText("Exit Skarnweave [Y/n]");
  for (;;) {
    const std::string key = UpperCase(screen.ReadKey());
    // Enter counts as yes, matching the capital Y in the prompt. A yes ends the program inside
    // this call; keys that match neither test go round the loop again.
    if (key == CharacterKey(ascii::kEnter) || key == "Y") ShowFarewell(screen, state);
    if (key == "N" || key == CharacterKey(ascii::kEscape)) return;
  }
}

void ShowFarewell(TextScreen& screen, const ProgramState& state) {
  screen.SetColour(7, 0);
  screen.ClearScreen();
  // The mode switch clears everything and undoes any fade.
  screen.SetVideoMode(2);
  screen.SetVideoMode(0);
  screen.SetTextSize(80, 25);
  ShowImage(ImageAddress(pictures::StoredPicture(pictures::Picture::FarewellBanner)), 0, screen);
  screen.SetColour(7, 0);
  screen.SetCursor(8, 29);
  // From row 8 the output runs straight down: a blank row, the verse on rows 10 to 21, another
  // blank and the signature on row 23, which fits 25 rows without scrolling.
  screen.PrintLine(state.StartTime + " and exited at " + TimeOfDay() + ".");
  Pause(1);
  screen.SetColour(7, 0);
  screen.PrintLine("");
  for (std::string_view line : kVerse) screen.PrintLine(line);
  screen.PrintLine("");
  screen.PrintLine(kSignature);
  EndPc(0);
}

}  // namespace skw
