// The main of the viewer's in-process tests: the emulated PC on a headless
// console with no scripted keys (a test pushes the keys it needs), and the
// speaker's tones logged to a file of the run's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "console/console_choice.h"
#include "platform/pc.h"
#include "viewer/tests/viewer_test_env.h"

namespace skw::test {
std::string gSoundLog;
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string dir = std::filesystem::temp_directory_path().string() + "/skw-viewer-XXXXXX";
  if (!mkdtemp(dir.data())) return 2;
  skw::test::gSoundLog = dir + "/sound.log";
  setenv("SKW_CONSOLE", "headless", 1);
  setenv("SKW_KEYS", "", 1);
  setenv("SKW_SOUND_LOG", skw::test::gSoundLog.c_str(), 1);
  unsetenv("SKW_SCREEN");
  unsetenv("SKW_ADAPTER_FD");
  skw::PcSetup setup;
  setup.programName = "viewer-test";
  skw::StartPc(1, argv, setup, skw::ConsoleFromEnvironment(setup.programName));
  const int status = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return status;
}
