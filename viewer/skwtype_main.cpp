// SKWTYPE: the magazine's ANSI screen viewer, started as "SKWTYPE name A"
// (25 rows) or "SKWTYPE name B" (50 rows) in a directory that holds ANSI.DAT.
#include "console/console_choice.h"
#include "platform/pc.h"
#include "viewer/skwtype.h"

int main(int argc, char** argv) {
  skw::PcSetup setup;
  setup.programName = "SKWTYPE";
  skw::StartPc(argc, argv, setup, skw::ConsoleFromEnvironment(setup.programName));
  skw::EndPc(skw::RunViewer());
}
