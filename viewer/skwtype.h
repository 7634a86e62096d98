// SKWTYPE, the viewer: shows one named section of ANSI.DAT through the ANSI
// interpreter, line by line, then its prompt, and waits for Enter. The steps
// are apart so that tests can run them in-process.
#pragma once

#include <string>
#include <string_view>

#include "viewer/ansi_display.h"
#include "viewer/section_loader.h"

namespace skw {

class TextScreen;

// The pause before each line, standing in for the original's 5,000 empty
// passes: enough for the picture to build up visibly, short enough not to
// drag.
inline constexpr double kLinePauseMs = 4;

struct ViewerCommand {
  bool complete = false;  // false: too short to hold a name and a letter
  std::string section;    // all but the last two characters
  char modeLetter = 0;    // the last character
  int screenRows = 0;     // 25 for "A", 50 for "B", else 0
};

// Splits a command line as CommandLine gives it (already in capitals).
ViewerCommand ParseViewerCommand(std::string_view commandLine);

// The display loop: per line one key read whose key is discarded, a short
// pause, the new-line step and the line through the interpreter.
void DrawSection(AnsiState& ansi, const SectionLines& lines);

// The end of a showing: one scroll, then the prompt on the last row for 25
// or 50 screen rows (none for any other value).
void ShowPrompt(AnsiState& ansi, TextScreen& screen, int screenRows);

// Reads keys until one is exactly Enter; all others are ignored.
void WaitForEnter();

// The whole program after the PC is started; returns the exit code.
int RunViewer();

}  // namespace skw
