/*
 * Picks the console by kind first, then by ownership: a terminal program that is not the owner
 * gets a TerminalClient.
 */
#include "console/headless_console.h"
#include "console/terminal_console.h"

namespace skw {

std::unique_ptr<Console> MakeConsole(ConsoleKind kind, bool owner) {
  if (kind == ConsoleKind::Headless) return HeadlessConsole::Make(owner);
  if (!owner) return std::make_unique<TerminalClient>();
  return TerminalConsole::Make();
}

}  // namespace skw
