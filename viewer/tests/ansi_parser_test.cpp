// The ANSI parser alone, with no PC under it: bytes in, the actions it gives
// out, as a table; and the same actions however the bytes are cut.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "viewer/ansi_parser.h"
#include "viewer/tests/visible_bytes.h"

namespace skw {
namespace {

using test::VisibleBytes;

std::string Describe(const AnsiAction& action) {
  // clang-format off
  static const char* const kNames[] = {"Print", "CarriageReturn", "LineFeed", "Tab",   "Bell",        "Position",
                                       "Up",    "Down",           "Forward",  "Back",  "Save",        "Restore",
                                       "ClearWindow", "ClearLine", "Rendition", "ReportCursor", "Music"};
  // clang-format on
  std::string name = kNames[static_cast<int>(action.kind)];
  switch (action.kind) {
    case AnsiActionKind::Print:
    case AnsiActionKind::Music: return name + " " + VisibleBytes(action.text);
    case AnsiActionKind::Position:
      return name + " " + std::to_string(action.n) + "," + std::to_string(action.m);
    case AnsiActionKind::Up:
    case AnsiActionKind::Down:
    case AnsiActionKind::Forward:
    case AnsiActionKind::Back:
    case AnsiActionKind::Rendition: return name + " " + std::to_string(action.n);
    default: return name;
  }
}

// Every action as text; with `joinPrints`, a print that follows a print is
// added to it, as a cut in the input splits a run.
struct Recorder {
  std::vector<std::string> actions;
  bool joinPrints = false;
  bool lastWasPrint = false;

  void Apply(const AnsiAction& action) {
    const bool print = action.kind == AnsiActionKind::Print;
    if (joinPrints && print && lastWasPrint) {
      actions.back() += VisibleBytes(action.text);
    } else {
      actions.push_back(Describe(action));
    }
    lastWasPrint = print;
  }
};

struct ParserCase {
  std::vector<std::string> parts;  // each part is one Feed
  std::vector<std::string> actions;
  int escState = 0, musicState = 0;  // after the parts
};

// clang-format off
const ParserCase kCases[] = {
    // Text
    {{"abc"}, {"Print abc"}},
    {{"\x01\x1a\x0e\x1c\x7f\xdb"}, {"Print <1><26><14><28><127><219>"}},  // control codes without a rule show
    {{"a\rb\nc"}, {"Print a", "CarriageReturn", "Print b", "LineFeed", "Print c"}},
    {{"\b\t\a"}, {"Back 1", "Tab", "Bell"}},
    {{"\x0c"}, {"Rendition 0", "ClearWindow"}},  // a form feed resets the attribute, then clears

    // Moves: empty parameters create none, 0 counts as 1
    {{"\x1b[H"}, {"Position 1,1"}},
    {{"\x1b[;5H"}, {"Position 5,1"}},
    {{"\x1b[5;;10H"}, {"Position 5,10"}},
    {{"\x1b[0;0f"}, {"Position 1,1"}},
    {{"\x1b[12;40f"}, {"Position 12,40"}},
    {{"\x1b[99;99;7H"}, {"Position 99,99"}},
    {{"\x1b[A\x1b[0A\x1b[5B"}, {"Up 1", "Up 1", "Down 5"}},
    {{"\x1b[3C\x1b[2;9D"}, {"Forward 3", "Back 2"}},
    {{"\x1b[s\x1b[u"}, {"Save", "Restore"}},
    {{"\x1b[2J\x1b[J\x1b[5K\x1b[6n"}, {"ClearWindow", "ClearWindow", "ClearLine", "ReportCursor"}},

    // Renditions, one action each
    {{"\x1b[m"}, {"Rendition 0"}},
    {{"\x1b[1;34m"}, {"Rendition 1", "Rendition 34"}},
    {{"\x1b[;;31m"}, {"Rendition 31"}},
    {{"\x1b[7;7m"}, {"Rendition 7", "Rendition 7"}},
    {{"\x1b[1;2;3;4;5;6;7;8;9;10;11m"},
     {"Rendition 1", "Rendition 2", "Rendition 3", "Rendition 4", "Rendition 5", "Rendition 6", "Rendition 7",
      "Rendition 8", "Rendition 9", "Rendition 10"}},  // only ten are stored

    // The number limit
    {{"\x1b[199m"}, {"Rendition 199"}},
    {{"\x1b[1990m"}, {"Print 0m"}},  // 199 read, then the digit abandons the sequence and shows
    {{"\x1b[1;1;1;1;1;1;1;1;1;1;19;9;9mX"}, {"Print 9mX"}},  // digits past the tenth still add up

    // Sequences that are not
    {{"\x1b" "A"}, {"Print A"}},
    {{"\x1b\x1b[31mX"}, {"Rendition 31", "Print X"}},
    {{"\x1b[5Z"}, {"Print Z"}},
    {{"ab\x1b[3\rX"}, {"Print ab", "CarriageReturn", "Print X"}},
    {{"\x1b[1;2\x1b[C"}, {"Forward 1"}},

    // Music
    {{"a\x1b[MFT120 L4 CDE\x0e" "b"}, {"Print a", "Music T120 L4 CDE", "Print b"}},
    {{"\x1b[MX"}, {"Print X"}},
    {{"\x1b[2;3MX"}, {"Print X"}},
    {{"\x1b[MFabc\x1b[31mZ"}, {"Music abc", "Rendition 31", "Print Z"}},
    {{"\x1b[MF\x0c\r\x0e"}, {"Music <12><13>"}},
    {{"\x1b[MF" + std::string(300, 'C') + "\x0e"}, {"Music " + std::string(kMusicTextBytes, 'C')}},

    // State lives across calls
    {{"\x1b[3", "1mX"}, {"Rendition 31", "Print X"}},
    {{"\x1b", "[5;10H"}, {"Position 5,10"}},
    {{"ab", "cd"}, {"Print ab", "Print cd"}},
    {{"\x1b[MFab", "cd", "ef\x0eZ"}, {"Music abcdef", "Print Z"}},
    {{"\x1b"}, {}, 1, 0},
    {{"\x1b[12;"}, {}, 2, 0},
    {{"\x1b[4M"}, {}, 2, 1},
    {{"\x1b[MFab"}, {}, 2, 2},
};
// clang-format on

TEST(AnsiParser, BytesGiveTheirActions) {
  for (const ParserCase& c : kCases) {
    std::string input;
    for (const std::string& part : c.parts) input += (input.empty() ? "" : " | ") + VisibleBytes(part);
    SCOPED_TRACE(input);
    AnsiParser parser;
    Recorder recorder;
    for (const std::string& part : c.parts) parser.Feed(part, recorder);
    EXPECT_EQ(recorder.actions, c.actions);
    EXPECT_EQ(parser.EscState(), c.escState);
    EXPECT_EQ(parser.MusicState(), c.musicState);
  }
}

// Random bytes of art and worse, cut into random pieces: the same actions as
// the whole at once, and every count inside its bound after every piece.
TEST(AnsiParser, AnyCutGivesTheSameActionsAndCountsStayBounded) {
  // clang-format off
  static const char* const kPieces[] = {"\x1b[", "\x1b", ";", "0", "1", "5", "7", "9", "m", "H", "f", "A", "C",
                                        "s", "u", "J", "K", "M", "F", "n", "Z", "\x0e", "\r", "\n", "\b", "\t",
                                        "\x0c", "\a", "\xdb", "x", "199", "1990", "\x1b[MF", "\x1b[1;31;44m"};
  // clang-format on
  std::mt19937 random(1994);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1), cut(0, 24);
  for (int round = 0; round < 20; ++round) {
    std::string art;
    while (art.size() < 5000) art += kPieces[pick(random)];

    AnsiParser whole;
    Recorder wholeActions;
    wholeActions.joinPrints = true;
    whole.Feed(art, wholeActions);

    AnsiParser pieces;
    Recorder pieceActions;
    pieceActions.joinPrints = true;
    for (std::size_t at = 0; at < art.size();) {
      const std::size_t length = std::min(cut(random), art.size() - at);
      pieces.Feed(std::string_view(art).substr(at, length), pieceActions);
      at += length;
      ASSERT_LE(pieces.paramCount, kMaxParams);
      ASSERT_LT(pieces.accumulator, 10 * kNumberLimit);
      ASSERT_LE(pieces.musicLength, kMusicTextBytes);
    }
    ASSERT_EQ(pieceActions.actions, wholeActions.actions) << "round " << round;
    EXPECT_EQ(pieces.EscState(), whole.EscState());
    EXPECT_EQ(pieces.MusicState(), whole.MusicState());
  }
}

}  // namespace
}  // namespace skw
