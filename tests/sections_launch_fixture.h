// The magazine directory of the artwork and form end-to-end tests: copies of
// SKW3 and of the viewer (as SKW1.DAT), two small screen archives, and a run
// of SKW3 on the headless console until its scripted keys run out.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/screen_file.h"

namespace skw::test {

inline const std::string kSkw3 = SKW3_PATH;
inline const std::string kSkwType = SKWTYPE_PATH;
inline const std::string kViewerRecorder = SKWVIEWREC_PATH;

// The keys from the start to the main menu: the viewer's prompt after the
// opening screen, then the first layout in the chooser.
inline const std::string kToMainMenu = "<Enter><Enter>";

inline std::string Times(const std::string& keys, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += keys;
  return all;
}

inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A screen of one line: the section's name and archive, drawn on the second
// row and moved to the first by the viewer's closing scroll.
inline std::vector<std::string> ScreenSection(const std::string& name, const std::string& archive) {
  return {"\xEF" + name, "\x1B[1;33m" + name + " from " + archive + "\x1B[0m", "\xEF" + name};
}

inline std::string ScreenArchive(const std::string& archive, const std::vector<std::string>& names) {
  std::vector<std::string> lines{"Skarnweave issue #3 screens, " + archive + " (test fixture)"};
  for (const auto& name : names) {
    const auto section = ScreenSection(name, archive);
    lines.insert(lines.end(), section.begin(), section.end());
  }
  return CrLfLines(lines);
}

struct MagazineRunResult {
  RunResult run;
  ScreenFile screen;
  std::string sounds;  // the tone log, one "frequency duration" line each
};

class MagazineTest : public testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::copy_file(kSkw3, magazine_.File("SKW3"));
    fs::permissions(magazine_.File("SKW3"), fs::perms::owner_all, fs::perm_options::add);
    ShipViewer(kSkwType);
    shipped_["ANSI.1"] = ScreenArchive("ANSI.1", {"OPENER", "VANTIX", "AW-03", "AW-09", "AW-10"});
    shipped_["ANSI.2"] = ScreenArchive("ANSI.2", {"AW-01", "AW-02", "AW-07", "AW-08", "AW-11", "AW-12"});
    for (const auto& [name, bytes] : shipped_) WriteFile(magazine_.File(name), bytes);
  }

  void ShipViewer(const std::string& program) {
    namespace fs = std::filesystem;
    fs::copy_file(program, magazine_.File("SKW1.DAT"), fs::copy_options::overwrite_existing);
    shipped_["SKW1.DAT"] = ReadFile(magazine_.File("SKW1.DAT"));
  }

  // Runs SKW3 from the reader's directory until the keys run out.
  MagazineRunResult Run(const std::string& keys, std::map<std::string, std::string> env = {}) {
    const std::string screenFile = scratch_.File("screen.bin");
    const std::string soundLog = scratch_.File("sound.log");
    std::filesystem::remove(screenFile);
    std::filesystem::remove(soundLog);
    env["SKW_CONSOLE"] = "headless";
    env["SKW_KEYS"] = keys;
    env["SKW_SCREEN"] = screenFile;
    env["SKW_SOUND_LOG"] = soundLog;
    env["SKW_DRIVE_C"] = driveC_.path();
    env["TMPDIR"] = tmp_.path();
    MagazineRunResult result{RunProgram(magazine_.File("SKW3"), {}, env, reader_.path()),
                             ScreenFile(screenFile), ReadFile(soundLog)};
    EXPECT_EQ(result.run.exitStatus, 3) << keys << "\n" << result.run.output;
    EXPECT_TRUE(std::filesystem::is_empty(tmp_.path())) << "the working directory was left behind";
    EXPECT_EQ(ShippedChanges(), "");
    return result;
  }

  // Which shipped files are gone, changed, or joined by others.
  std::string ShippedChanges() const {
    std::string changes;
    for (const auto& [name, bytes] : shipped_) {
      if (ReadFile(magazine_.File(name)) != bytes) changes += name + " changed\n";
    }
    for (const auto& entry : std::filesystem::directory_iterator(magazine_.path())) {
      const std::string name = entry.path().filename().string();
      if (name != "SKW3" && !shipped_.count(name)) changes += name + " appeared\n";
    }
    return changes;
  }

  std::vector<std::string> ReaderFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(reader_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir magazine_, reader_, tmp_, driveC_, scratch_;
  std::map<std::string, std::string> shipped_;
};

}  // namespace skw::test
