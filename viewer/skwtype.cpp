#include "viewer/skwtype.h"

#include "platform/dos.h"
#include "platform/key_buffer.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "screen/text_screen.h"

namespace skw {
namespace {

constexpr std::string_view kPrompt = "P r e s s    E n t e r    T o    C o n t i n u e";
constexpr int kPromptColumn = 17;

}  // namespace

ViewerCommand ParseViewerCommand(std::string_view commandLine) {
  ViewerCommand command;
  if (commandLine.size() < 2) return command;
  command.complete = true;
  command.modeLetter = commandLine.back();
  command.section = std::string(commandLine.substr(0, commandLine.size() - 2));
  if (command.modeLetter == 'A') command.screenRows = 25;
  if (command.modeLetter == 'B') command.screenRows = 50;
  return command;
}

void DrawSection(AnsiState& ansi, const SectionLines& lines) {
  DrawAnsiLines(ansi, SectionText(lines), [] {
    // A key typed while the picture builds up is swallowed, one per line.
    ReadKey();
    Delay(kLinePauseMs);
  });
}

void ShowPrompt(AnsiState& ansi, TextScreen& screen, int screenRows) {
  ScrollAnsiWindow(ansi);
  if (screenRows != 25 && screenRows != 50) return;
  screen.SetCursor(screenRows, kPromptColumn);
  screen.SetColour(7, 0);
  screen.PrintText(kPrompt);
}

void WaitForEnter() {
  while (ReadKey() != CharacterKey(ascii::kEnter)) {
  }
}

int RunViewer() {
  TextScreen screen;
  screen.SetVideoMode(0);
  AnsiState ansi;
  InitAnsiDisplay(ansi, screen);
  ClearAnsiWindow(ansi);

  const ViewerCommand command = ParseViewerCommand(CommandLine());
  if (!command.complete) {
    // Too short to name a section and a mode (the magazine never starts us
    // so). Our choice: nothing shown, no prompt, ANSI.DAT not read, and the
    // wait for Enter as after any showing.
    WaitForEnter();
    return 0;
  }
  if (command.screenRows != 0) {
    ansi.bottom = static_cast<std::int16_t>(command.screenRows);
    screen.SetTextSize(80, command.screenRows);
  }

  SectionLines lines;
  LoadSection(command.section, lines);
  DrawSection(ansi, lines);
  ShowPrompt(ansi, screen, command.screenRows);
  WaitForEnter();

  // Back to the 80 x 25 of start-up: after 50 rows that blanks the screen,
  // after 25 nothing changes and the picture and the prompt stay.
  screen.SetTextSize(80, 25);
  return 0;
}

}  // namespace skw
