// Colours as terminals of each kind are sent them: the cube and ramp of 256,
// the sixteen ANSI colours, the depth and sequences read from terminfo.
#include "console/terminal_caps.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "console/screen_frame.h"
#include "platform/adapter.h"
#include "platform/bios.h"

namespace skw {
namespace {

TEST(TerminalCaps, NearestOfTheCubeAndRampTakesEachLevel) {
  const struct {
    Rgb colour;
    int index;
    // clang-format off
  } cases[] = {
      {{0, 0, 0}, 16},        {{95, 135, 175}, 67},   {{215, 255, 0}, 190}, {{255, 255, 255}, 231},
      {{170, 85, 0}, 130},    {{128, 128, 128}, 244}, {{8, 8, 8}, 232},     {{240, 240, 240}, 255},
      {{100, 100, 100}, 241},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(Nearest256(c.colour), c.index) << int(c.colour.r) << "," << int(c.colour.g);
  // xterm's levels, each of them.
  EXPECT_EQ(PaletteColour(67), (Rgb{95, 135, 175}));
  EXPECT_EQ(PaletteColour(190), (Rgb{215, 255, 0}));
  for (int i = 16; i < 256; ++i) EXPECT_EQ(Nearest256(PaletteColour(i)), i);
}

TEST(TerminalCaps, ThePcsSixteenColoursAreTheAnsiOnes) {
  CreateAdapter();
  bios::SetMode(bios::kColourText);
  // PC order (blue before red) against ANSI order (red before blue).
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(NearestAnsi16(TextColour(TheAdapter(), pc)), ansi[pc]) << pc;
    EXPECT_EQ(PaletteColour(ansi[pc]), TextColour(TheAdapter(), pc)) << pc;
  }
}

// Where only eight colours exist, the chooser's white on grey stays
// readable and brown keeps the terminal's own.
TEST(TerminalCaps, EightColoursKeepPairsApart) {
  const Rgb white{255, 255, 255}, grey{170, 170, 170}, brown{170, 85, 0}, black{0, 0, 0};
  for (ColourDepth depth : {ColourDepth::Basic8, ColourDepth::BoldBright16}) {
    const auto [fg, bg] = ShownPair(depth, white, grey);
    EXPECT_GE(ContrastRatio(fg, bg), ContrastRatio(white, grey));
    EXPECT_EQ(MapPair(depth, brown, black).fg, 3);
  }
  EXPECT_EQ(MapPair(ColourDepth::BoldBright16, white, grey).fg, 15);
  EXPECT_EQ(MapPair(ColourDepth::Basic8, white, grey).fg, 0);
  EXPECT_EQ(MapPair(ColourDepth::Basic8, Rgb{85, 85, 255}, black).fg, 6);
  // The end of a fade: what the PC shows as nearly one colour may meet.
  EXPECT_EQ(MapPair(ColourDepth::Basic8, Rgb{10, 10, 10}, black).fg, 0);
}

TEST(TerminalCaps, DepthAndSequencesFromTerminfo) {
  const Rgb white{255, 255, 255}, blue{0, 0, 170}, lightBlue{85, 85, 255}, brown{170, 85, 0};
  struct Case {
    const char* term;
    const char* colorterm;
    ColourDepth depth;
    std::string whiteOnBlue, onLightBlue, brown;  // foreground + background
  };
  // clang-format off
  const Case cases[] = {
      {"xterm-256color", "truecolor", ColourDepth::TrueColour, "\x1b[38;2;255;255;255m\x1b[48;2;0;0;170m",
       "\x1b[38;2;255;255;255m\x1b[48;2;85;85;255m", "\x1b[38;2;170;85;0m\x1b[48;2;0;0;0m"},
      {"xterm-256color", "", ColourDepth::Palette256, "\x1b[38;5;231m\x1b[48;5;19m", "\x1b[38;5;231m\x1b[48;5;63m",
       "\x1b[38;5;130m\x1b[48;5;16m"},
      {"xterm-16color", "", ColourDepth::Bright16, "\x1b[97m\x1b[44m", "\x1b[97m\x1b[104m", "\x1b[33m\x1b[40m"},
      {"xterm", "", ColourDepth::Bright16, "\x1b[97m\x1b[44m", "\x1b[97m\x1b[104m", "\x1b[33m\x1b[40m"},
      {"linux", "", ColourDepth::BoldBright16, "\x1b[m\x0f\x1b[1m\x1b[37m\x1b[44m", "\x1b[m\x0f\x1b[1m\x1b[37m\x1b[44m",
       "\x1b[m\x0f\x1b[33m\x1b[40m"},
      {"ansi", "", ColourDepth::Basic8, "\x1b[0;10m\x1b[37m\x1b[44m", "\x1b[0;10m\x1b[37m\x1b[44m",
       "\x1b[0;10m\x1b[33m\x1b[40m"},
  };
  // clang-format on
  const char* savedTerm = std::getenv("TERM");
  const std::string term = savedTerm ? savedTerm : "";
  for (const Case& c : cases) {
    setenv("TERM", c.term, 1);
    setenv("COLORTERM", c.colorterm, 1);
    TerminalCaps caps;
    std::string reason;
    ASSERT_TRUE(LoadTerminalCaps(-1, caps, reason)) << c.term << ": " << reason;
    EXPECT_EQ(caps.depth, c.depth) << c.term;
    auto both = [&caps](Rgb fg, Rgb bg) {
      const ColourCodes codes = caps.Colours(fg, bg);
      return codes.foreground + codes.background;
    };
    EXPECT_EQ(both(white, blue), c.whiteOnBlue) << c.term;
    EXPECT_EQ(both(white, lightBlue), c.onLightBlue) << c.term;
    EXPECT_EQ(both(brown, Rgb{}), c.brown) << c.term;
  }
  unsetenv("COLORTERM");
  if (savedTerm) setenv("TERM", term.c_str(), 1);
}

}  // namespace
}  // namespace skw
