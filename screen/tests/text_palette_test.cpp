// The palette fades as the DAC sees them: every pass checked entry by entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/ports.h"
#include "screen/text_palette.h"
#include "screen/text_screen.h"

namespace skw {
namespace {

using Dac = std::array<std::uint8_t, 768>;

// A palette with every component value 0..63, so each level lowers some
// components to 0 and leaves others above it; byte 63 is full scale.
Dac Ramp() {
  Dac dac;
  for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<std::uint8_t>(i % 64);
  return dac;
}

// Loads through the ports, as a program would. The 768 bytes fill 256 entries of three components,
// so the write index wraps back to 0.
void LoadDac(const Dac& dac) {
  OutPort(kDacWriteIndexPort, 0);
  for (std::uint8_t b : dac) OutPort(kDacDataPort, b);
}

// Copies the adapter's memory directly, which leaves the port indexes as the code under test set
// them.
Dac CurrentDac() {
  Dac dac;
  std::memcpy(dac.data(), TheAdapter().dac, dac.size());
  return dac;
}

// Rows count from 1. On a blank row the search returns npos, and adding 1 wraps it to 0, so the
// result is an empty string.
std::string RowText(int row) {
  const std::uint8_t* video = TheAdapter().video + (row - 1) * 160;
  std::string text;
  for (int c = 0; c < 80; ++c) text += static_cast<char>(video[c * 2]);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::int64_t Now() { return TheAdapter().clockMs.load(); }

// The levels at which a fade is expected to report a pass. Level 63 is left out: Levels(1, 10) is
// 1, 11, 21, 31, 41, 51, 61.
std::vector<int> Levels(int first, int step) {
  std::vector<int> levels;
  for (int level = first; level < 63; level += step) levels.push_back(level);
  return levels;
}

class TextPaletteTest : public testing::Test {
 protected:
  // The order matters: InitTPALDriver does nothing outside colour text, and it saves whatever the
  // DAC holds at that moment, so the mode and the ramp come first.
  void SetUp() override {
    bios::SetMode(bios::kColourText);
    LoadDac(Ramp());
    InitTPALDriver();
  }
  TextScreen screen;
};

TEST_F(TextPaletteTest, InitTakesTheWholeDacFromEntryZeroBehindItsTag) {
  // Leaves the read index away from 0, so the test passes only if the driver sets it itself.
  OutPort(kDacReadIndexPort, 77);
  InitTPALDriver();
  const Dac ramp = Ramp();
  // The tag's length is given explicitly, and std::string compares by length, so the zero bytes in
  // the ramp are compared as well.
  EXPECT_EQ(SavedTextPalette(), std::string("\x04TPL", 4) + std::string(ramp.begin(), ramp.end()));

  // A second call takes the palette as it is now.
  Dac grey;
  grey.fill(21);
  LoadDac(grey);
  InitTPALDriver();
  EXPECT_EQ(SavedTextPalette().substr(4), std::string(grey.begin(), grey.end()));
}

// Speeds are held to 1 to 10 and used as the step between levels: 0 and -5 behave as 1, and 99 as
// 10.
TEST_F(TextPaletteTest, FadeOutPassesAtLevelsSetByTheSpeed) {
  // clang-format off
  const std::pair<int, std::vector<int>> cases[] = {
      {1, Levels(1, 1)},  {10, Levels(1, 10)}, {7, Levels(1, 7)},
      {0, Levels(1, 1)},  {-5, Levels(1, 1)},  {99, Levels(1, 10)},
  };
  // clang-format on
  const Dac ramp = Ramp();
  for (const auto& [speed, levels] : cases) {
    // The previous case left the DAC black, so the ramp has to be loaded and saved again.
    SetUp();
    std::vector<int> seen;
    const std::int64_t start = Now();
    TPALFadeOut(screen, speed, [&] {
      const Adapter& a = TheAdapter();
      // A pass writes the 768 bytes from entry 0: the index is back at 0.
      EXPECT_EQ(a.dacWriteIndex, 0);
      EXPECT_EQ(a.dacWritePhase, 0);
      // Byte 63 starts at 63 and never reaches 0 at the levels expected here, so its drop gives
      // the level of the pass.
      const int level = 63 - a.dac[63];
      seen.push_back(level);
      for (std::size_t i = 0; i < ramp.size(); ++i)
        ASSERT_EQ(a.dac[i], std::max(ramp[i] - level, 0)) << "byte " << i << " at level " << level;
    });
    EXPECT_EQ(seen, levels) << "speed " << speed;
    // Speed 10 makes 7 passes, so 119 ms; the final black must add no time of its own.
    EXPECT_EQ(Now() - start, static_cast<std::int64_t>(levels.size()) * 17)
        << "one 60 Hz frame per pass, speed " << speed;
    // The last pass alone need not reach black: speed 7 stops at level 57, where a component of 63
    // is still 6. The fade has to clear the rest.
    EXPECT_EQ(CurrentDac(), Dac{}) << "speed " << speed;
  }
}

TEST_F(TextPaletteTest, ComponentBelowTheLevelIsWrittenAsZero) {
  LoadDac(Dac{});
  OutPort(kDacWriteIndexPort, 9);
  for (std::uint8_t b : {5, 0, 63}) OutPort(kDacDataPort, b);
  InitTPALDriver();
  std::vector<std::array<std::uint8_t, 3>> entry9;
  TPALFadeOut(screen, 10, [&] {
    // Entry 9 starts at byte 27, three bytes an entry. At speed 10 the first two levels are 1 and
    // 11, so 5, 0, 63 becomes 4, 0, 62 and then 0, 0, 52.
    const std::uint8_t* e = TheAdapter().dac + 27;
    entry9.push_back({e[0], e[1], e[2]});
  });
  // Stops the test here if there were fewer than two passes, since the next lines index both.
  ASSERT_GE(entry9.size(), 2u);
  EXPECT_EQ(entry9[0], (std::array<std::uint8_t, 3>{4, 0, 62}));
  EXPECT_EQ(entry9[1], (std::array<std::uint8_t, 3>{0, 0, 52}));
}

TEST_F(TextPaletteTest, BlackoutWrites778ZerosFromEntryZero) {
  // Moves the index off 0 and leaves an entry partly written, so the blackout must set its own
  // starting point.
  OutPort(kDacWriteIndexPort, 100);
  OutPort(kDacDataPort, 30);
  TPALBlackout(screen);
  EXPECT_EQ(CurrentDac(), Dac{});
  // 778 = 259 entries and one component: the index ends on entry 3, green.
  EXPECT_EQ(TheAdapter().dacWriteIndex, 3);
  EXPECT_EQ(TheAdapter().dacWritePhase, 1);
  EXPECT_EQ(screen.Row(), 1) << "nothing printed";
}

TEST_F(TextPaletteTest, OutsideColourTextNothingHappens) {
  for (std::uint8_t mode : {bios::kGraphics640, bios::kMonoText}) {
    // Saves the ramp in colour text first. The DAC is then filled with 9s, so a driver that took
    // the palette in the wrong mode would change the saved copy.
    SetUp();
    bios::SetMode(mode);
    Dac other;
    other.fill(9);
    LoadDac(other);
    const std::string saved = SavedTextPalette();
    std::vector<std::uint8_t> video(TheAdapter().video, TheAdapter().video + 4000);
    const std::int64_t start = Now();
    int passes = 0;

    TPALFadeOut(screen, 1, [&] { ++passes; });
    TPALBlackout(screen);
    InitTPALDriver();

    EXPECT_EQ(passes, 0) << "mode " << int(mode);
    EXPECT_EQ(CurrentDac(), other) << "mode " << int(mode);
    EXPECT_EQ(SavedTextPalette(), saved) << "mode " << int(mode);
    EXPECT_EQ(Now(), start) << "mode " << int(mode);
    EXPECT_TRUE(std::equal(video.begin(), video.end(), TheAdapter().video)) << "mode " << int(mode);
    EXPECT_EQ(screen.Row(), 1);
    EXPECT_EQ(screen.Column(), 1);
  }
}

// Checks the guards of a driver that was never initialised: the mode guard
// first (silent), then the notice. Returns what went wrong.
std::string GuardFaults() {
  // Faults are collected as text because this runs in a child process, which reports through its
  // exit code and stderr.
  std::string faults;
  auto fault = [&](const std::string& what) { faults += what + "; "; };
  if (!SavedTextPalette().empty()) fault("palette saved before InitTPALDriver");

  bios::SetMode(bios::kGraphics640);
  TextScreen screen;
  std::vector<std::uint8_t> video(TheAdapter().video, TheAdapter().video + 4000);
  TPALFadeOut(screen, 1);
  TPALBlackout(screen);
  if (!std::equal(video.begin(), video.end(), TheAdapter().video) || screen.Row() != 1)
    fault("printed in graphics mode");

  bios::SetMode(bios::kColourText);
  // A new screen puts the cursor back at row 1, column 1, from which the rows checked below are
  // counted.
  screen = TextScreen();
  const Dac before = CurrentDac();
  const std::int64_t start = Now();
  TPALFadeOut(screen, 1);
  // The notice is a blank line, the text and another blank line: from row 1 the text is on row 2
  // and the cursor ends on row 4.
  if (RowText(1) != "" || RowText(3) != "" ||
      RowText(2) != "You must call 'InitTPALDriver' to use this function!")
    fault("notice of the fade: '" + RowText(1) + "' '" + RowText(2) + "' '" + RowText(3) + "'");
  if (screen.Row() != 4 || screen.Column() != 1) fault("cursor after the fade's notice");
  TPALBlackout(screen);
  // The second notice starts at row 4, so its text is on row 5 and the cursor ends on row 7.
  if (RowText(5) != "You must call 'InitTPALDriver' to use this function!" || screen.Row() != 7)
    fault("notice of the blackout");
  if (CurrentDac() != before) fault("DAC changed");
  if (Now() != start) fault("passes were paced");
  return faults;
}

TEST(TextPaletteGuardTest, BeforeInitTheFadesPrintTheNoticeAndDoNothingElse) {
  // The palette is module state that nothing empties, so the check runs in a
  // freshly started copy of this program.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // The threadsafe style runs the program again for the child instead of only forking, so palettes
  // saved by earlier tests are not inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string faults = GuardFaults();
        std::fputs(faults.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(faults.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // The flag is global to the test program, so the former style is put back for the tests that
  // follow.
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
}  // namespace skw
