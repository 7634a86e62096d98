// SKW3, the magazine. It starts on the emulated PC, with its data read from
// the folder it lives in and its working files in a private folder of the run.
#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/text_screen.h"

namespace {

// Until the magazine's screens land, the program shows the PC's text screen
// at work: the colours, the glyphs of the scene, and a key to leave.
void ShowTestScreen(skw::TextScreen& screen) {
  screen.SetColour(15, 1);
  screen.SetCursor(2, 28);
  screen.PrintText(" Skarnweave Issue #3 ");
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      screen.SetColour(fg, bg);
      screen.SetCursor(5 + bg, 9 + fg * 4);
      screen.PrintText(" \xDB\xB2\xB1");
    }
  }
  screen.SetColour(11, 0);
  screen.SetCursor(15, 9);
  screen.PrintText("\xB0\xB1\xB2\xDB\xDB\xDC\xDC\xDF\xDF\xDD\xDE  \xC9\xCD\xCD\xBB \xDA\xC4\xC4\xBF  \x01 \x02 \x03 \x04 \x05 \x06");
  screen.SetColour(7, 0);
  screen.SetCursor(25, 27);
  screen.PrintText("Press Enter to leave");
  while (screen.ReadKey() != "\r") {
  }
}

}  // namespace

int main(int argc, char** argv) {
  skw::PcSetup setup;
  setup.programName = "SKW3";
  setup.privateWorkDir = true;
  setup.workNames = {"TEMP.SCN", "TEMP2.SCN", "SKWTYPE.EXE", "ANSI.DAT"};
  setup.magazineNames = {"SKW1.DAT", "ANSI.1", "ANSI.2", "ARTICLES.1",
                         "ARTICLES.2", "ARTICLES.3", "ARTICLES.4"};
  skw::StartPc(argc, argv, setup);
  skw::TextScreen screen;
  ShowTestScreen(screen);
  skw::EndPc(0);
}
