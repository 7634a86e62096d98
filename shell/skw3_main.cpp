// SKW3, the magazine. It runs on the emulated PC, reads its data from the
// folder it lives in and keeps its working files in a private folder of the
// run.
#include "console/console_choice.h"
#include "platform/pc.h"
#include "screen/text_screen.h"
#include "sections/program_state.h"
#include "sections/viewer_launch.h"
#include "shell/disk_check_gag.h"
#include "shell/main_menu.h"
#include "shell/style_chooser.h"

namespace skw {
namespace {

void StartUp(TextScreen& screen, ProgramState& state) {
  state.ReaderColor = 7;
  DiskCheckGag(screen, state);
  state.ViewerLines = 25;
  LaunchViewer("OPENER", state.ViewerLines, "1");
  // A fast upward wipe: each line end on row 25 scrolls rows 1-24.
  for (int i = 0; i < 25; ++i) {
    screen.SetCursor(25, 1);
    screen.PrintLine("");
  }
  ChooseMenuStyle(screen, state);
}

[[noreturn]] void MainLoop(TextScreen& screen, ProgramState& state) {
  for (;;) {
    screen.SetColour(7, 0);
    // One test per layout in one pass: a higher layout chosen with F2 starts
    // in the same pass, a lower one in the next.
    for (int layout = 1; layout <= 5; ++layout) {
      if (state.MenuStyle == layout) RunMainMenu(screen, state, layout);
    }
  }
}

}  // namespace
}  // namespace skw

int main(int argc, char** argv) {
  skw::PcSetup setup;
  setup.programName = "SKW3";
  setup.privateWorkDir = true;
  // The viewer's bare name belongs to the working directory too, so that no
  // program of that name in the reader's directory runs in its place.
  setup.workNames = {"TEMP.SCN", "TEMP2.SCN", "SKWTYPE.EXE", "SKWTYPE", "ANSI.DAT"};
  setup.magazineNames = {"SKW1.DAT",   "ANSI.1",     "ANSI.2",    "ARTICLES.1",
                         "ARTICLES.2", "ARTICLES.3", "ARTICLES.4"};
  skw::StartPc(argc, argv, setup, skw::ConsoleFromEnvironment(setup.programName));
  skw::TextScreen screen;
  // Allocated once and alive for the whole run.
  static skw::ProgramState state;
  skw::StartUp(screen, state);
  skw::MainLoop(screen, state);
}
