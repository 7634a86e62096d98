/*
 * Tests the writing, reading and checking of archives held entirely in strings. The expected bytes
 * are put together by hand from the comment line, marker lines and header line, so the layout is
 * pinned down apart from the code that writes it. Sections written and read again must come back
 * equal. Two tables then drive CheckArchive: the first pairs each broken archive with its one
 * expected message, the second holds unusual archives that must raise no problem.
 */
#include "tools/skwpack/archive.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/skwpack/tests/fixtures.h"

namespace skw::pack {
namespace {

using testing::MakeSection;
using testing::Repeat;

const std::string kComment = "Skarnweave archive ARTICLES.9 - packed by skwpack\r\n";
// The blank after each opening quote belongs to the archive's form and not to the value: the
// sections that match this line hold "VUL" and "01/28/95".
const std::string kHeader = "\" VUL\",\" 01/28/95\"\r\n";

// The same line opens and closes a section, which is why the tests put it on both sides of the
// body.
std::string Marker(const std::string& name) { return "\xEF" + name + "\r\n"; }

// Used as the failure message, so a wrong number of problems shows what they were.
std::string AllOf(const std::vector<Problem>& problems) {
  std::string out;
  for (const Problem& p : problems) out += Describe(p) + "\n";
  return out;
}

// The empty body line must survive as a bare CR LF. The second article has no body, so its closing
// marker directly follows the header.
TEST(WriteArchive, ArticlesCarryTheHeaderWithTheBlankTheReaderDrops) {
  const std::vector<Section> sections = {
      MakeSection("The Rebirth", {"\xB0\xB1 one", ""}, "VUL", "01/28/95"),
      MakeSection("Greets", {}, "ORV", "02/01/95"),
  };
  EXPECT_EQ(WriteArchive(sections, Kind::kArticles, "Skarnweave archive ARTICLES.9 - packed by skwpack"),
            kComment + Marker("The Rebirth") + kHeader + "\xB0\xB1 one\r\n\r\n" + Marker("The Rebirth") +
                Marker("Greets") + "\" ORV\",\" 02/01/95\"\r\n" + Marker("Greets"));
}

// The comment is passed without a line end, and the writer adds the CR LF. Escape codes and block
// glyphs go through byte for byte.
TEST(WriteArchive, ScreensHaveNoHeader) {
  const std::vector<Section> sections = {MakeSection("OPENER", {"\x1B[1;33m\xDB\xDB", "\x1B[0m"})};
  EXPECT_EQ(WriteArchive(sections, Kind::kScreens, "c"),
            "c\r\n" + Marker("OPENER") + "\x1B[1;33m\xDB\xDB\r\n\x1B[0m\r\n" + Marker("OPENER"));
}

TEST(ReadArchive, GivesBackWhatWasWrittenAndFindsTheKind) {
  // The 0xEF in the third line is ordinary text because it does not start the line, and one name
  // ending in the other must not confuse the two sections.
  const std::vector<Section> articles = {
      MakeSection("News", {"a", "", "a \xEF inside the line"}, "VUL", "01/28/95"),
      MakeSection("Group News", {}, "KRY", "03/03/95"),
  };
  // The quoted second line looks a little like an article header, but the archive must still be
  // found to hold screens.
  const std::vector<Section> screens = {MakeSection("LOGO", {"\x1B[2J", "\"quoted\""})};
  for (const auto& [sections, kind] :
       {std::pair{articles, Kind::kArticles}, std::pair{screens, Kind::kScreens}}) {
    // No kind is passed, so it has to be worked out from the bytes.
    const ReadResult read = CheckArchive(WriteArchive(sections, kind, "c"), "A", std::nullopt);
    EXPECT_EQ(read.kind, kind);
    EXPECT_TRUE(read.problems.empty()) << AllOf(read.problems);
    ASSERT_EQ(read.sections.size(), sections.size());
    // File and line numbers are not compared, since MakeSection leaves them unset while a read
    // section has real positions.
    for (std::size_t i = 0; i < sections.size(); ++i) {
      EXPECT_EQ(read.sections[i].name, sections[i].name);
      EXPECT_EQ(read.sections[i].author, sections[i].author);
      EXPECT_EQ(read.sections[i].date, sections[i].date);
      EXPECT_EQ(read.sections[i].lines, sections[i].lines);
    }
  }
}

TEST(ReadArchive, LineNumbersPointIntoTheArchive) {
  const ReadResult read =
      ReadArchive(kComment + "junk outside\r\n" + Marker("News") + kHeader + "first\r\n" + Marker("News"),
                  "A", Kind::kArticles);
  ASSERT_EQ(read.sections.size(), 1u);
  EXPECT_EQ(read.sections[0].nameLine, 3);
  EXPECT_EQ(read.sections[0].authorLine, 4);
  EXPECT_EQ(read.sections[0].firstLine, 5);
}

struct CheckCase {
  std::string label;
  std::string bytes;
  // Empty when CheckArchive has to find the kind by itself.
  std::optional<Kind> kind;
  // Compared as a prefix, so a case may leave out the end of a long message. The table of accepted
  // archives leaves it empty and does not look at it.
  std::string message;  // the one problem, as "A:<line>: ..."
};

TEST(CheckArchive, EachFaultIsNamedWithItsLine) {
  const std::string news = Marker("News") + kHeader;
  // clang-format off
  const std::vector<CheckCase> cases = {
      {"no closing marker", kComment + news + "text\r\n", Kind::kArticles,
       "A:2: section 'News' has no closing marker line"},
      {"duplicate name", kComment + news + Marker("News") + news + Marker("News"), Kind::kArticles,
       "A:5: section 'News' is already defined at A:2"},
      {"opening marker with a trailing blank", kComment + "\xEFNews \r\n" + kHeader + Marker("News"),
       Kind::kArticles, "A:2: marker line of 'News' has leading or trailing blanks"},
      {"closing marker with trailing blanks", kComment + news + "\xEFNews  \r\n", Kind::kArticles,
       "A:4: closing marker of 'News' has leading or trailing blanks"},
      {"article line over 80", kComment + news + std::string(81, 'x') + "\r\n" + Marker("News"), Kind::kArticles,
       "A:4: line is 81 characters long"},
      {"article over 199 lines", kComment + news + Repeat("x\r\n", 200) + Marker("News"), Kind::kArticles,
       "A:203: section 'News' has 200 lines; at most 199"},
      {"screen over 999 lines", kComment + Marker("LOGO") + Repeat("x\r\n", 1000) + Marker("LOGO"),
       Kind::kScreens, "A:1002: section 'LOGO' has 1000 lines; at most 999"},
      {"marker of another name inside", kComment + news + Marker("Greets") + Marker("News"), Kind::kArticles,
       "A:4: line starts with byte 0xEF"},
      {"0x1A in a screen", kComment + Marker("LOGO") + "a\x1A\r\n" + Marker("LOGO"), Kind::kScreens,
       "A:3: byte 0x1A (DOS end of file) at column 2"},
      {"0x1A in an article", kComment + news + "a\x1A\r\n" + Marker("News"), Kind::kArticles,
       "A:4: byte 0x1A (DOS end of file) at column 2"},
      {"0x1A outside sections", kComment + "\x1A\r\n" + Marker("LOGO") + Marker("LOGO"), std::nullopt, "A:2: byte 0x1A (DOS end of file) outside"},
      {"no header", kComment + Marker("News") + Marker("News"), Kind::kArticles,
       "A:3: section 'News' has no header line"},
      {"header items without the dropped blank", kComment + Marker("News") + "\"VUL\",\"01/28/95\"\r\n" +
                                                      Marker("News"),
       std::nullopt, "A:3: malformed header line"},
      {"unquoted header", kComment + Marker("News") + "VUL,01/28/95\r\n" + Marker("News"), Kind::kArticles,
       "A:3: malformed header line"},
      {"header of one item", kComment + Marker("News") + "\" VUL\"\r\n" + Marker("News"), Kind::kArticles,
       "A:3: malformed header line"},
      {"comma in the author", kComment + Marker("News") + "\" VUL, ORV\",\" 01/28/95\"\r\n" + Marker("News"),
       Kind::kArticles, "A:3: author 'VUL, ORV' holds a double quote or a comma"},
      {"LF without CR", kComment + "\xEFNews\n" + kHeader + Marker("News"), Kind::kArticles,
       "A:2: line ends with LF alone"},
      {"last line without CR LF", kComment + news + "\xEFNews", Kind::kArticles, "A:4: last line has no CR LF"},
      {"screen name in small letters", kComment + Marker("Logo") + Marker("Logo"), Kind::kScreens,
       "A:2: screen name 'Logo' has small letters"},
  };
  // clang-format on
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.label);
    const ReadResult checked = CheckArchive(c.bytes, "A", c.kind);
    // This has to be an ASSERT because the next line reads problems[0]. It also ends the test, so
    // the cases after a failing one do not run.
    ASSERT_EQ(checked.problems.size(), 1u) << AllOf(checked.problems);
    EXPECT_TRUE(Describe(checked.problems[0]).starts_with(c.message)) << Describe(checked.problems[0]);
  }
}

// Several of these are the near neighbours of faults above: 199 lines pass where 200 do not, a
// lone CR in a screen passes where a lone LF is a fault, and 0x1A passes after the last line but
// not with a line end behind it. Change a limit in both tables together.
TEST(CheckArchive, ReadersRulesThatAreNotFaults) {
  // clang-format off
  const std::vector<CheckCase> cases = {
      {"only the comment line", kComment, Kind::kArticles, ""},
      {"empty file", "", Kind::kScreens, ""},
      {"lines outside sections", kComment + "\r\nanything, \"even\" this\r\n" + Marker("LOGO") + Marker("LOGO"),
       Kind::kScreens, ""},
      {"blanks inside a name", kComment + Marker("Group News") + kHeader + Marker("Group News"), Kind::kArticles,
       ""},
      {"end-of-file byte after the last line", kComment + Marker("LOGO") + Marker("LOGO") + "\x1A",
       Kind::kScreens, ""},
      {"empty screen", kComment + Marker("LOGO") + Marker("LOGO"), Kind::kScreens, ""},
      {"exactly 199 article lines",
       kComment + Marker("News") + kHeader + Repeat("x\r\n", 199) + Marker("News"), Kind::kArticles, ""},
      {"screen escape codes and a lone CR", kComment + Marker("LOGO") + "\x1B[1;31m\rX\r\n" + Marker("LOGO"),
       Kind::kScreens, ""},
  };
  // clang-format on
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.label);
    const ReadResult checked = CheckArchive(c.bytes, "A", c.kind);
    // An EXPECT is enough here, as nothing is indexed, and the remaining cases still run.
    EXPECT_TRUE(checked.problems.empty()) << AllOf(checked.problems);
  }
}

}  // namespace
}  // namespace skw::pack
