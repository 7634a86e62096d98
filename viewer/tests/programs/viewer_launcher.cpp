// A stand-in for the magazine's launch of the viewer, for the end-to-end
// tests: marks its own screen, runs its command tail (for instance
// "SKWTYPE OPENER A") as a child program on the shared adapter, and ends
// when the child has.
#include "console/console_choice.h"
#include "platform/child_program.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/text_screen.h"

int main(int argc, char** argv) {
  skw::PcSetup setup;
  setup.programName = "LAUNCHER";
  skw::StartPc(argc, argv, setup, skw::ConsoleFromEnvironment(setup.programName));
  skw::TextScreen screen;
  screen.SetCursor(1, 1);
  screen.PrintText("the magazine was here");
  skw::RunCommand(skw::CommandTail());
  skw::EndPc(0);
}
