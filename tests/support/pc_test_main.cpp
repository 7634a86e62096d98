// The main of in-process tests that need the emulated PC: a headless console
// with no scripted keys (a test pushes the keys it needs), a virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/console_choice.h"
#include "platform/pc.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("SKW_CONSOLE", "headless", 1);
  setenv("SKW_KEYS", "", 1);
  unsetenv("SKW_SCREEN");
  unsetenv("SKW_ADAPTER_FD");
  skw::PcSetup setup;
  setup.programName = "test";
  skw::StartPc(1, argv, setup, skw::ConsoleFromEnvironment(setup.programName));
  return RUN_ALL_TESTS();
}
