// What the terminal's own answers change: the depth, the sequences, and the
// colours the PC's pairs are mapped against, from the answers of real
// xterms (as they come out of the key decoder).
#include "console/terminal_questions.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "console/key_decoder.h"

namespace skw {
namespace {

// xterm's default sixteen, as it reports them.
const char* const kXtermColours[16] = {
    "0000/0000/0000", "cdcd/0000/0000", "0000/cdcd/0000", "cdcd/cdcd/0000",
    "0000/0000/eeee", "cdcd/0000/cdcd", "0000/cdcd/cdcd", "e5e5/e5e5/e5e5",
    "7f7f/7f7f/7f7f", "ffff/0000/0000", "0000/ffff/0000", "ffff/ffff/0000",
    "5c5c/5c5c/ffff", "ffff/0000/ffff", "0000/ffff/ffff", "ffff/ffff/ffff"};
// The reply to the device attributes request. Each set of answers below ends with it, as the
// request is the last of the questions.
const std::string kAttributes = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";

// Builds the OSC 4 replies for colours 0 to 15, each closed by ESC and a backslash. The reply for
// colour 255 is what tells a palette of 256 from one of sixteen: the cases with it reach
// Palette256 or deeper, the one without stops at Bright16.
std::string Palette(bool with255) {
  std::string answers;
  for (int i = 0; i < 16; ++i)
    answers += "\x1b]4;" + std::to_string(i) + ";rgb:" + kXtermColours[i] + "\x1b\\";
  return with255 ? answers + "\x1b]4;255;rgb:eeee/eeee/eeee\x1b\\" : answers;
}

// COLORTERM is cleared so that a value from the developer's own shell cannot decide the depth.
// TERM stays changed after the call, so the test has to put it back.
TerminalCaps Caps(const char* term) {
  setenv("TERM", term, 1);
  unsetenv("COLORTERM");
  TerminalCaps caps;
  std::string reason;
  // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_TRUE(LoadTerminalCaps(-1, caps, reason)) << term << ": " << reason;
  return caps;
}

TerminalReport Report(const std::string& answers) {
  KeyDecoder decoder;
  decoder.Feed(answers, 0);
  // All is fed and read at time 0, so complete answers must be recognised without a wait, and none
  // may come out as a key.
  EXPECT_EQ(decoder.Next(0), "");
  TerminalReport report;
  for (const std::string& answer : decoder.TakeAnswers()) ReadAnswer(answer, report);
  return report;
}

std::string Both(const TerminalCaps& caps, Rgb fg, Rgb bg) {
  const ColourCodes codes = caps.Colours(fg, bg);
  return codes.foreground + codes.background;
}

TEST(TerminalQuestions, TheAnswersChooseTheDeepestDepthThatWorks) {
  const Rgb white{255, 255, 255}, grey{170, 170, 170}, blue{0, 0, 170}, brown{170, 85, 0};
  // Copied into a string because the setenv calls in Caps may invalidate the pointer getenv
  // returns.
  const std::string savedTerm = std::getenv("TERM") ? std::getenv("TERM") : "";
  EXPECT_EQ(TerminalQuestions().substr(TerminalQuestions().size() - 3), "\x1b[c");
  EXPECT_TRUE(Caps("xterm").askTerminal);
  EXPECT_FALSE(Caps("linux").askTerminal);
  struct Case {
    const char* what;
    const char* term;
    std::string answers;
    ColourDepth depth;
    std::string whiteOnBlue, brown;
  };
  // clang-format off
  const Case cases[] = {
      {"a stock xterm", "xterm", "\x1bP1$r0;38:2::1:2:3m\x1b\\" + Palette(true) + kAttributes,
       ColourDepth::TrueColour, "\x1b[38;2;255;255;255m\x1b[48;2;0;0;170m", "\x1b[38;2;170;85;0m\x1b[48;2;0;0;0m"},
      {"RGB told by XTGETTCAP", "xterm", "\x1bP1+r524742=382F382F38\x1b\\" + kAttributes,
       ColourDepth::TrueColour, "\x1b[38;2;255;255;255m\x1b[48;2;0;0;170m", "\x1b[38;2;170;85;0m\x1b[48;2;0;0;0m"},
      {"an xterm without direct colour", "xterm", "\x1bP1$r0;38:5:16m\x1b\\" + Palette(true) + kAttributes,
       ColourDepth::Palette256, "\x1b[38;5;231m\x1b[48;5;19m", "\x1b[38;5;130m\x1b[48;5;16m"},
      {"sixteen colours told, in an entry of eight", "ansi", "\x1bP0$r\x1b\\" + Palette(false) + kAttributes,
       ColourDepth::Bright16, "\x1b[97m\x1b[44m", "\x1b[31m\x1b[40m"},
      {"no answer but the attributes", "xterm", kAttributes,
       ColourDepth::Bright16, "\x1b[97m\x1b[44m", "\x1b[33m\x1b[40m"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Loaded anew for each case, as ApplyReport changes the capabilities in place.
    TerminalCaps caps = Caps(c.term);
    const TerminalReport report = Report(c.answers);
    EXPECT_TRUE(report.attributes);
    ApplyReport(report, caps);
    EXPECT_EQ(caps.depth, c.depth);
    EXPECT_EQ(Both(caps, white, blue), c.whiteOnBlue);
    // Brown is 170,85,0. Against the reported sixteen, red 205,0,0 (35 and 85 off) is nearer than
    // yellow 205,205,0 (35 and 120 off), hence 31 in the ansi case; with no palette reported it
    // stays 33.
    EXPECT_EQ(Both(caps, brown, Rgb{}), c.brown);
  }
  // Mapped against xterm's own colours, the chooser's white on grey keeps
  // the PC's contrast: the grey background is xterm's dark grey, not its
  // nearly white colour 7.
  TerminalCaps caps = Caps("ansi");
  ApplyReport(Report(Palette(false) + kAttributes), caps);
  // Four hex digits a channel come down to eight bits: e5e5 becomes e5, which is 229.
  EXPECT_EQ(caps.palette[7], (Rgb{229, 229, 229}));
  const auto [fg, bg] = ShownPair(caps.depth, white, grey, caps.palette);
  EXPECT_GE(ContrastRatio(fg, bg), ContrastRatio(white, grey));
  setenv("TERM", savedTerm.c_str(), 1);
}

}  // namespace
}  // namespace skw
