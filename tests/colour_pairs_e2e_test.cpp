// Every colour pair the magazine's screens show (menus in each layout, their
// boxes and exit prompts, the chooser, help, the pager, the artwork list, the
// forms, the farewell, and every cell of the built-in pictures), gathered by
// running SKW3 on the headless console to each screen, must stay readable in
// each colour depth a terminal may have, in the PC's sixteen colours and in
// xterm's own (whose grey is nearly white): a pair the PC tells apart stays
// apart, and keeps the PC's contrast, or 3:1 where the PC's is more.
#include <gtest/gtest.h>

#include <set>

#include "console/terminal_caps.h"
#include "pictures/pictures.h"
#include "platform/adapter.h"
#include "platform/bios.h"
#include "render/screen_view.h"
#include "shell/menu_layouts.h"
#include "tests/support/run.h"
#include "tests/support/screen_file.h"

namespace skw::test {
namespace {

const std::string kMagazine = SKW_MAGAZINE_DIR;

// The keys of every screen of the tour.
std::vector<std::string> TourScripts() {
  const std::string toChooser = "<Enter>";
  std::vector<std::string> scripts{toChooser, toChooser + "<Down>"};
  for (int layout = 1; layout <= 5; ++layout) {
    const MenuLayout& menu = LayoutFor(layout);
    const std::string next = menu.navigation == MenuNavigation::Vertical ? "<Down>" : "<Right>";
    std::string toMenu = toChooser;
    for (int i = 1; i < layout; ++i) toMenu += "<Down>";
    toMenu += "<Enter>";
    scripts.insert(scripts.end(),
                   {toMenu, toMenu + next, toMenu + "<F1>", toMenu + "<Esc>", toMenu + "<Esc>Y"});
    std::string toEntry = toMenu;
    for (int entry = 1; entry <= menu.entries; ++entry, toEntry += next) {
      // The box, its next entry, what its first entry opens (an article, the
      // artwork list, a form) and an answer typed there.
      const std::string box = toEntry + "<Enter>";
      scripts.insert(scripts.end(), {box, box + "<Down>", box + "<Enter>", box + "<Enter>ab"});
    }
  }
  return scripts;
}

struct Cell {
  std::uint8_t code, attribute;
};

void AddPicture(std::set<std::uint8_t>& pairs, pictures::Picture picture) {
  const std::uint8_t* stored = pictures::StoredPicture(picture);
  const int width = stored[0] | stored[1] << 8, height = stored[2] | stored[3] << 8;
  for (int i = 0; i < width * height; ++i) {
    const Cell cell{stored[6 + i * 2], stored[7 + i * 2]};
    if (render::ShownCode(cell.code) != ' ') pairs.insert(cell.attribute & 0x7F);
  }
}

std::set<std::uint8_t> MagazinePairs() {
  std::set<std::uint8_t> pairs;
  for (const std::string& keys : TourScripts()) {
    TempDir dir, tmp;
    const RunResult run = RunProgram(kMagazine + "/SKW3", {},
                                     {{"SKW_CONSOLE", "headless"},
                                      {"SKW_KEYS", keys},
                                      {"SKW_SCREEN", dir.File("screen.bin")},
                                      {"TMPDIR", tmp.path()},
                                      {"SKW_DRIVE_C", tmp.path()}},
                                     dir.path());
    const ScreenFile screen(dir.File("screen.bin"));
    EXPECT_TRUE(screen.ok()) << keys << "\n" << run.output;
    if (!screen.ok()) continue;
    for (int row = 1; row <= screen.rows(); ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (render::ShownCode(screen.Char(row, column)) != ' ') pairs.insert(screen.Attr(row, column) & 0x7F);
      }
    }
  }
  for (int p = 0; p <= static_cast<int>(pictures::Picture::StyleChooserScreen); ++p)
    AddPicture(pairs, static_cast<pictures::Picture>(p));
  return pairs;
}

TEST(ColourPairs, EveryPairOfTheMagazinesScreensStaysReadableAtEveryDepth) {
  const std::set<std::uint8_t> pairs = MagazinePairs();
  // The tour reached the screens: the chooser's highlight and each layout's.
  EXPECT_TRUE(pairs.count(0x7F));
  for (int layout = 1; layout <= 5; ++layout) {
    const MenuLayout& menu = LayoutFor(layout);
    EXPECT_TRUE(pairs.count(static_cast<std::uint8_t>(menu.highlightBg << 4 | menu.highlightFg))) << layout;
  }
  // The PC's colours as a mode set leaves them.
  CreateAdapter();
  bios::SetMode(bios::kColourText);
  const Adapter& a = TheAdapter();
  // clang-format off
  const Palette16 xterm = {{{0, 0, 0}, {205, 0, 0}, {0, 205, 0}, {205, 205, 0}, {0, 0, 238}, {205, 0, 205},
                            {0, 205, 205}, {229, 229, 229}, {127, 127, 127}, {255, 0, 0}, {0, 255, 0},
                            {255, 255, 0}, {92, 92, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}}};
  // clang-format on
  for (const Palette16* palette : {&VgaColours(), &xterm}) {
    for (ColourDepth depth :
         {ColourDepth::Palette256, ColourDepth::Bright16, ColourDepth::BoldBright16, ColourDepth::Basic8}) {
      for (const std::uint8_t attribute : pairs) {
        const Rgb fg = TextColour(a, attribute & 15), bg = TextColour(a, attribute >> 4);
        const auto [shownFg, shownBg] = ShownPair(depth, fg, bg, *palette);
        const std::string what = std::string(palette == &xterm ? "xterm's" : "the PC's") +
                                 " colours, depth " + std::to_string(static_cast<int>(depth)) + ", colours " +
                                 std::to_string(attribute & 15) + " on " + std::to_string(attribute >> 4);
        if (!(fg == bg)) {
          EXPECT_FALSE(shownFg == shownBg) << what;
          EXPECT_GE(ContrastRatio(shownFg, shownBg), std::min(3.0, ContrastRatio(fg, bg)) - 1e-9) << what;
        }
      }
    }
  }
}

}  // namespace
}  // namespace skw::test
