// The converter itself, on a picture small enough to check by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/skwpic/picfile.h"

namespace {

using skw::picfile::Parse;
using skw::picfile::PicFile;

// Bold, plain, blinking and coloured-background cells side by side, so every
// SGR transition the converter knows appears once.
constexpr const char* kTiny =
    "# three by two, for the tests\n"
    "name Tiny\n"
    "size 3 2\n"
    "\n"
    "chars\n"
    "█▓ \n"
    "a#▄\n"
    "# colours\n"
    "fg\n"
    "F1E\n"
    "70C\n"
    "bg\n"
    "001\n"
    "094\n";

// A failed parse is recorded as a test failure and yields an empty picture, so the calling test
// goes on to its own comparisons instead of reading an empty optional.
PicFile Tiny() {
  auto result = Parse(kTiny);
  EXPECT_TRUE(result.picture.has_value()) << result.error;
  return result.picture.value_or(PicFile{});
}

// The grids are stored row by row, so row 2 starts at index 3. The "#" inside the chars grid is a
// cell like the others, although a line that starts with it elsewhere is a comment.
TEST(PicFile, ParsesGlyphsAndColours) {
  const PicFile pic = Tiny();
  EXPECT_EQ(pic.name, "Tiny");
  EXPECT_EQ(pic.width, 3);
  EXPECT_EQ(pic.height, 2);
  EXPECT_EQ(pic.chars, (std::vector<std::uint8_t>{219, 178, 32, 'a', '#', 220}));
  EXPECT_EQ(pic.fg, (std::vector<std::uint8_t>{15, 1, 14, 7, 0, 12}));
  EXPECT_EQ(pic.bg, (std::vector<std::uint8_t>{0, 0, 1, 0, 9, 4}));
}

// The attribute is background * 16 + foreground: the third cell, yellow 14 on blue 1, gives 0x1E.
// The length word counts the cells only, 3 * 2 * 2 = 12, without the six header bytes.
TEST(PicFile, StoredFormIsHeaderThenCharacterAndAttribute) {
  // clang-format off
  const std::vector<std::uint8_t> expected = {
      3, 0, 2, 0, 12, 0,                       // width, height, length
      0xDB, 0x0F, 0xB2, 0x01, 0x20, 0x1E,      // row 1
      0x61, 0x07, 0x23, 0x90, 0xDC, 0x4C,      // row 2: 0x90 is blink on blue
  };
  // clang-format on
  EXPECT_EQ(skw::picfile::StoredForm(Tiny()), expected);
}

// SGR numbers colours with red and blue swapped against the attribute: blue 1 becomes 34, and 14
// is bold plus 6, which becomes 33. Background 9 is blink plus blue, hence 5 and 44. Rows are
// parted by CR LF, with none after the last.
TEST(PicFile, AnsiChangesColoursOnlyWhereTheyChange) {
  const std::string expected =
      "\x1b[0m"
      "\x1b[1m\xDB"     // white: bold grey
      "\x1b[0;34m\xB2"  // blue: bold off needs a reset
      "\x1b[1;33;44m "  // yellow on blue
      "\r\n"
      "\x1b[0ma"             // grey on black is the reset state
      "\x1b[5;30;44m#"       // black on blinking blue
      "\x1b[0;1;31;41m\xDC"  // light red on red: blink off needs a reset
      "\x1b[0m";
  EXPECT_EQ(skw::picfile::ToAnsi(Tiny()), expected);
}

// One colour pair, 9 on 2, covers the whole picture, so a single sequence must do for both rows:
// the line break does not restart the colours.
TEST(PicFile, AnsiRepeatsNoUnchangedColour) {
  PicFile pic = Tiny();
  pic.fg.assign(6, 9);
  pic.bg.assign(6, 2);
  EXPECT_EQ(skw::picfile::ToAnsi(pic), "\x1b[0m\x1b[1;34;42m\xDB\xB2 \r\na#\xDC\x1b[0m");
}

// The bytes of array kName in generated C++, read back from their hex literals.
std::vector<std::uint8_t> ArrayBytes(const std::string& cpp, const std::string& name) {
  std::vector<std::uint8_t> bytes;
  const auto start = cpp.find("k" + name + "[] = {");
  // An array that is not found gives no bytes, which then differ from the expected stored form.
  if (start == std::string::npos) return bytes;
  const auto end = cpp.find("};", start);
  // Stepping by 4 passes "0x" and its two digits, so this relies on two-digit literals. When no
  // further literal is found, npos is not below end and the loop stops.
  for (auto pos = cpp.find("0x", start); pos < end; pos = cpp.find("0x", pos + 4)) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(cpp.substr(pos + 2, 2), nullptr, 16)));
  }
  return bytes;
}

// The second picture differs in its name and first glyph, so arrays that were swapped or shared
// between the two would not match.
TEST(PicFile, CppCarriesTheStoredFormAndAnswersForEachPicture) {
  PicFile other = Tiny();
  other.name = "Other";
  other.chars[0] = 'x';
  const std::vector<PicFile> pictures = {Tiny(), other};
  const std::string cpp = skw::picfile::ToCpp(pictures);

  EXPECT_EQ(ArrayBytes(cpp, "Tiny"), skw::picfile::StoredForm(pictures[0]));
  EXPECT_EQ(ArrayBytes(cpp, "Other"), skw::picfile::StoredForm(pictures[1]));
  EXPECT_NE(cpp.find("#include \"pictures/pictures.h\""), std::string::npos);
  EXPECT_NE(cpp.find("namespace skw::pictures"), std::string::npos);
  EXPECT_NE(cpp.find("case Picture::Tiny:\n      return kTiny;"), std::string::npos);
  EXPECT_NE(cpp.find("case Picture::Other:\n      return kOther;"), std::string::npos);
}

TEST(PicFile, FormatParsesBackToTheSamePicture) {
  const PicFile pic = Tiny();
  auto again = Parse(skw::picfile::Format(pic));
  ASSERT_TRUE(again.picture) << again.error;
  EXPECT_EQ(again.picture->name, pic.name);
  EXPECT_EQ(again.picture->chars, pic.chars);
  EXPECT_EQ(again.picture->fg, pic.fg);
  EXPECT_EQ(again.picture->bg, pic.bg);
}

// Each line feed gets a carriage return before it. One left in a row would count as an extra cell
// or an unknown glyph, so the parser has to drop it.
TEST(PicFile, AcceptsDosLineEnds) {
  std::string text = kTiny;
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  auto result = Parse(crlf);
  ASSERT_TRUE(result.picture) << result.error;
  EXPECT_EQ(result.picture->chars, Tiny().chars);
}

struct BrokenCase {
  const char* what;
  std::string from;  // replaced once in kTiny
  std::string to;
  std::string error;  // expected start of the message
};

TEST(PicFile, RefusesBrokenFilesWithTheLine) {
  const std::vector<BrokenCase> cases = {
      {"row one glyph short", "█▓ \n", "█▓\n", "line 6: chars row 1 has 2 cells, not 3"},
      {"row one glyph long", "a#▄\n", "a#▄▄\n", "line 7: chars row 2 has 4 cells, not 3"},
      {"glyph outside code page 437", "a#▄", "a€▄", "line 7: column 2: U+20AC is not"},
      {"colour not a hex digit", "70C", "7G C", "line 11: column 2: \"G\" is not a hex digit"},
      {"background row missing", "001\n094\n", "001\n", "line 14: bg grid ends after 1 of 2 rows"},
      {"grids out of order", "fg\n", "bg\n", "line 9: expected \"fg\""},
      {"size missing", "size 3 2\n", "", "line 4: expected \"size\""},
      {"size too wide", "size 3 2", "size 81 2", "line 3: size must be"},
      {"name with a blank", "name Tiny", "name Ti ny", "line 2: name must be"},
      {"text after the last grid", "094\n", "094\nmore\n", "line 15: text after the bg grid"},
      {"broken UTF-8", "a#▄", "a\xE2\x96", "line 7: column 2: broken UTF-8"},
  };
  for (const BrokenCase& c : cases) {
    std::string text = kTiny;
    const auto at = text.find(c.from);
    // A search text that no longer occurs in kTiny must stop the test here, since replace would
    // throw at npos.
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, c.from.size(), c.to);
    const auto result = Parse(text);
    EXPECT_FALSE(result.picture) << c.what;
    // Only the start of the message is compared, so its further wording may change without
    // breaking a case.
    EXPECT_EQ(result.error.substr(0, c.error.size()), c.error) << c.what << ": " << result.error;
  }
}

// A name that is not among the known pictures may have its own size, so Tiny gives no problem
// until it is renamed.
TEST(PicFile, KnownPicturesMustHaveTheirSize) {
  PicFile pic = Tiny();
  EXPECT_EQ(skw::picfile::SizeProblem(pic), "");
  pic.name = "FarewellBanner";
  EXPECT_EQ(skw::picfile::SizeProblem(pic), "FarewellBanner must be 79 x 8, not 3 x 2");
  pic.name = "MenuScreen4";
  EXPECT_EQ(skw::picfile::SizeProblem(pic), "MenuScreen4 must be 80 x 25, not 3 x 2");
}

TEST(PicFile, WarnsOfGlyphsThatAnsiViewersTakeAsControls) {
  PicFile pic = Tiny();
  EXPECT_TRUE(skw::picfile::AnsiWarnings(pic).empty());
  // Index 4 in a picture three cells wide is row 2, column 2, the place the warning must name.
  // Code 27 is the escape character.
  pic.chars[4] = 27;
  pic.chars[5] = 24;  // the up arrow is a plain glyph
  const auto warnings = skw::picfile::AnsiWarnings(pic);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].substr(0, 18), "row 2, column 2: c");
}

}  // namespace
