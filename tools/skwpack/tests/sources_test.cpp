/*
 * Checks the reading and validating of article and screen sources against small inputs built in
 * the tests. The folder tests write files into a temporary directory, run ReadFolder and then
 * Validate with the same Kind, and look at the problems from both steps together. Other tests call
 * ReadArticle, ReadScreen, StripSauce and SourceFileName directly, so a wrong conversion shows up
 * apart from the folder logic. Problem texts are compared from their start, which makes the file,
 * the line and the opening words part of what is tested.
 */
#include "tools/skwpack/sources.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tools/skwpack/tests/fixtures.h"

namespace skw::pack {
namespace {

using testing::Article;
using testing::MakeSection;
using testing::Repeat;
using testing::TempDir;
using testing::WriteFile;

// One folder to be packed. The label appears in failure output, the files are pairs of name and
// content, and the message stays empty where the folder is expected to pass.
struct FolderCase {
  std::string label;
  Kind kind;
  std::vector<std::pair<std::string, std::string>> files;
  std::string message;  // expected as "<file>:<line>: ..." after the folder
};

// Reading comes first because Validate works on the sections that ReadFolder returns. Problems
// from reading therefore stand before those from validation in the result.
std::vector<Problem> PackProblems(const std::filesystem::path& dir, Kind kind) {
  std::vector<Problem> problems;
  const std::vector<Section> sections = ReadFolder(dir, kind, problems);
  const std::vector<Problem> more = Validate(sections, kind);
  problems.insert(problems.end(), more.begin(), more.end());
  return problems;
}

// Joins the problems one per line, so that a failed count also shows which problems were found.
std::string AllOf(const std::vector<Problem>& problems) {
  std::string out;
  for (const Problem& p : problems) out += Describe(p) + "\n";
  return out;
}

// One character more than an article line may hold.
const std::string k81 = std::string(81, 'x');
// An end-of-file byte followed by a 128-byte record: 7 bytes of "SAUCE00" and 121 blanks. The byte
// at offset 104, the comment count, is thus a blank, or 32; no comment block matches it, so only
// the record and the 0x1A are stripped.
const std::string kSauceTail = "\x1A" + std::string("SAUCE00") + std::string(121, ' ');

TEST(PackRefusal, EachFaultIsNamedWithFileAndLine) {
  // clang-format off
  const std::vector<FolderCase> cases = {
      {"duplicate article name", Kind::kArticles,
       {{"01.txt", Article("Greets", "a\n")}, {"02.txt", Article("Greets", "b\n")}},
       "02.txt:1: section 'Greets' is already defined at "},
      {"name with a trailing blank", Kind::kArticles, {{"01.txt", Article("Greets ", "a\n")}},
       "01.txt:1: section name 'Greets ' begins or ends with a blank"},
      {"name with a leading blank", Kind::kArticles, {{"01.txt", Article(" Greets", "a\n")}},
       "01.txt:1: section name ' Greets' begins or ends with a blank"},
      {"empty name", Kind::kArticles, {{"01.txt", Article("", "a\n")}}, "01.txt:1: empty section name"},
      {"line over 80 characters", Kind::kArticles, {{"01.txt", Article("News", "ok\n" + k81 + "\n")}},
       "01.txt:6: line is 81 characters long; an article line holds at most 80"},
      {"glyphs count as one character each", Kind::kArticles,
       {{"01.txt", Article("News", Repeat("\xE2\x96\x91", 81) + "\n")}},
       "01.txt:5: line is 81 characters long"},
      {"article over 199 lines", Kind::kArticles, {{"01.txt", Article("News", Repeat("line\n", 200))}},
       "01.txt:204: section 'News' has 200 lines; at most 199 fit"},
      {"article line read as a marker", Kind::kArticles,
       {{"01.txt", Article("News", "fine\n\xE2\x88\xA9News\n")}},
       "01.txt:6: line starts with byte 0xEF"},
      {"glyph without a code", Kind::kArticles, {{"01.txt", Article("News", "ok \xE2\x9C\x93\n")}},
       "01.txt:5: column 4: U+2713 '\xE2\x9C\x93' has no code page 437 character"},
      {"tab has no glyph", Kind::kArticles, {{"01.txt", Article("News", "a\tb\n")}},
       "01.txt:5: column 2: U+0009 has no code page 437 character"},
      {"broken UTF-8", Kind::kArticles, {{"01.txt", Article("News", "ok\n\xC3(\n")}},
       "01.txt:6: column 1: not valid UTF-8"},
      {"glyph the pager acts on", Kind::kArticles, {{"01.txt", Article("News", "\xE2\x80\xA2 item\n")}},
       "01.txt:5: '\xE2\x80\xA2' at column 1 is code 7, which the pager acts on as a screen control"},
      {"glyph of the end-of-file byte", Kind::kArticles, {{"01.txt", Article("News", "go \xE2\x86\x92\n")}},
       "01.txt:5: byte 0x1A (DOS end of file) at column 4"},
      {"missing author", Kind::kArticles, {{"01.txt", "Section: News\nDate: 01/28/95\n\nbody\n"}},
       "01.txt:2: header line must read 'Author: <author>'"},
      {"missing section line", Kind::kArticles, {{"01.txt", "Author: VUL\nDate: 01/28/95\n\nbody\n"}},
       "01.txt:1: header line must read 'Section: <name>'"},
      {"empty file", Kind::kArticles, {{"01.txt", ""}}, "01.txt:1: header line must read 'Section: <name>'"},
      {"no blank line after the header", Kind::kArticles,
       {{"01.txt", "Section: News\nAuthor: VUL\nDate: 01/28/95\nbody\n"}},
       "01.txt:4: the header must be followed by one blank line"},
      {"comma in the author", Kind::kArticles,
       {{"01.txt", "Section: News\nAuthor: VUL, ORV\nDate: 01/28/95\n\nbody\n"}},
       "01.txt:2: author 'VUL, ORV' holds a double quote or a comma"},
      {"double quote in the date", Kind::kArticles,
       {{"01.txt", "Section: News\nAuthor: VUL\nDate: \"Jan\" 95\n\nbody\n"}},
       "01.txt:3: date '\"Jan\" 95' holds a double quote or a comma"},
      {"empty date", Kind::kArticles, {{"01.txt", "Section: News\nAuthor: VUL\nDate:\n\nbody\n"}},
       "01.txt:3: empty date"},
      {"screen name with a trailing blank", Kind::kScreens, {{"LOGO .ANS", "x\r\n"}},
       "LOGO .ANS: section name 'LOGO ' begins or ends with a blank"},
      {"screen name in small letters", Kind::kScreens, {{"Logo.ANS", "x\r\n"}},
       "Logo.ANS: screen name 'Logo' has small letters"},
      {"screen over 999 lines", Kind::kScreens, {{"BIG.ANS", Repeat("\x1B[0m\r\n", 1000)}},
       "BIG.ANS:1000: section 'BIG' has 1000 lines; at most 999 fit"},
      {"screen line read as a marker", Kind::kScreens, {{"LOGO.ANS", "a\r\n\xEFLOGO\r\nb\r\n"}},
       "LOGO.ANS:2: line starts with byte 0xEF"},
      {"0x1A inside a screen", Kind::kScreens, {{"LOGO.ANS", "a\r\nb\x1A\x63\r\nd\r\n" + kSauceTail}},
       "LOGO.ANS:2: byte 0x1A (DOS end of file) at column 2 inside the section"},
  };
  // clang-format on
  for (const FolderCase& c : cases) {
    // All cases share the same assertions, so the label is what tells a reader which one failed.
    SCOPED_TRACE(c.label);
    // Made inside the loop so that a case does not read the files of the case before it.
    TempDir dir;
    for (const auto& [name, content] : c.files) WriteFile(dir.path() / name, content);
    const std::vector<Problem> problems = PackProblems(dir.path(), c.kind);
    // Exactly one problem shows that reading and validating do not both report the same fault. It
    // has to be ASSERT, since problems[0] is used below; a wrong count also ends the test before
    // the remaining cases.
    ASSERT_EQ(problems.size(), 1u) << AllOf(problems);
    // The message begins with a relative file name, so joining it to the folder as a path gives
    // the full start of the problem text.
    const std::string expected = (dir.path() / c.message).string();
    // Only the start is compared because some texts go on with details the table leaves out, such
    // as where the first 'Greets' was defined.
    EXPECT_TRUE(Describe(problems[0]).starts_with(expected))
        << Describe(problems[0]) << "\nwanted " << expected;
  }
}

// Codes 7, 9 to 13 and 28 to 31 must be refused, while 1, 8, 14, 25 and 27 must pass. A check
// written as one plain range would fail one of the two lists.
TEST(PackRefusal, GlyphsThePagerTakesAsControlsButNoOthers) {
  // The UTF-8 glyph as typed in a source, with the code page 437 code the message must name.
  const std::vector<std::pair<std::string, int>> controls = {
      {"\xE2\x80\xA2", 7},  {"\xE2\x97\x8B", 9},  {"\xE2\x97\x99", 10}, {"\xE2\x99\x82", 11},
      {"\xE2\x99\x80", 12}, {"\xE2\x99\xAA", 13}, {"\xE2\x88\x9F", 28}, {"\xE2\x86\x94", 29},
      {"\xE2\x96\xB2", 30}, {"\xE2\x96\xBC", 31}};
  for (const auto& [glyph, code] : controls) {
    SCOPED_TRACE(code);
    std::vector<Problem> problems;
    // Reading succeeds, since the glyph does have a code; the refusal is left to Validate.
    const auto s = ReadArticle(Article("News", "x" + glyph + "\n"), "a.txt", problems);
    ASSERT_TRUE(s.has_value());
    // Views the one section inside the optional as a list of length one, without copying it.
    const std::vector<Problem> found = Validate(std::span(&*s, 1), Kind::kArticles);
    ASSERT_EQ(found.size(), 1u) << AllOf(found);
    EXPECT_TRUE(Describe(found[0]).starts_with("a.txt:5: '" + glyph + "' at column 2 is code " +
                                               std::to_string(code)))
        << Describe(found[0]);
  }
  // Their neighbours are glyphs the pager draws: smileys, card suits, the escape arrow.
  for (const std::string glyph :
       {"\xE2\x98\xBA", "\xE2\x97\x98", "\xE2\x99\xAB", "\xE2\x86\x90", "\xE2\x86\x93"}) {
    SCOPED_TRACE(glyph);
    std::vector<Problem> problems;
    const auto s = ReadArticle(Article("News", glyph + "\n"), "a.txt", problems);
    ASSERT_TRUE(s.has_value());
    // The same path as above, but here the glyph must cause no problem at all.
    EXPECT_TRUE(Validate(std::span(&*s, 1), Kind::kArticles).empty());
  }
}

// The first file has a line of 81 characters and a glyph without a code, and the second repeats
// the name News. That makes three problems, so neither fault in the first file may hide the other
// or the duplicate name.
TEST(PackRefusal, EveryFaultOfAFolderIsReportedAtOnce) {
  TempDir dir;
  WriteFile(dir.path() / "01.txt", Article("News", k81 + "\n\xE2\x9C\x93\n"));
  WriteFile(dir.path() / "02.txt", Article("News", "fine\n"));
  // The second call runs only when the check fails, to print what was found.
  EXPECT_EQ(PackProblems(dir.path(), Kind::kArticles).size(), 3u)
      << AllOf(PackProblems(dir.path(), Kind::kArticles));
}

// The good side of each limit refused above: 80 characters, 199 article lines and 999 screen
// lines. It also fixes that an empty screen is still a section, and that 0xEF counts as a marker
// only at the start of a line.
TEST(PackAccept, SourcesAtTheLimitsPack) {
  // clang-format off
  const std::vector<FolderCase> cases = {
      {"80 characters", Kind::kArticles, {{"01.txt", Article("News", std::string(80, 'x') + "\n")}}, ""},
      {"199 lines", Kind::kArticles, {{"01.txt", Article("News", Repeat("line\n", 199))}}, ""},
      {"CR LF line ends and a byte order mark", Kind::kArticles,
       {{"01.txt", "\xEF\xBB\xBFSection: News\r\nAuthor: VUL\r\nDate: 01/28/95\r\n\r\n" + std::string(80, 'x') + "\r\n"}},
       ""},
      {"a marker of another name further in the line", Kind::kArticles,
       {{"01.txt", Article("News", " \xE2\x88\xA9News\n")}}, ""},
      {"999 screen lines", Kind::kScreens, {{"BIG.ANS", Repeat("x\r\n", 999)}}, ""},
      {"long screen lines and a lone CR", Kind::kScreens, {{"WIDE.ANS", std::string(300, 'x') + "\rx\r\n"}}, ""},
      {"empty screen", Kind::kScreens, {{"NONE.ANS", ""}}, ""},
      {"other files are not sources", Kind::kArticles,
       {{"01.txt", Article("News", "a\n")}, {"notes.md", "Section"}, {".01.txt", "junk"}, {"01.txt~", "junk"}},
       ""},
  };
  // clang-format on
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    for (const auto& [name, content] : c.files) WriteFile(dir.path() / name, content);
    std::vector<Problem> problems;
    // ReadFolder is called here rather than through PackProblems because the number of sections is
    // checked too. In the last case three of the four files must be passed over.
    const std::vector<Section> sections = ReadFolder(dir.path(), c.kind, problems);
    // EXPECT lets the test go on, so a wrong count is shown together with any problems.
    EXPECT_EQ(sections.size(), 1u);
    const std::vector<Problem> more = Validate(sections, c.kind);
    problems.insert(problems.end(), more.begin(), more.end());
    EXPECT_TRUE(problems.empty()) << AllOf(problems);
  }
}

// The input mixes CR LF line ends, a blank body line and a last line with no line end. The e after
// \x9F is written \x65 because a plain e would become part of the hex escape.
TEST(ReadArticle, BodyGoesToCodePage437) {
  std::vector<Problem> problems;
  const auto s = ReadArticle(
      "Section: Gr\xC3\xBC\xC3\x9F\x65\r\nAuthor: VUL/Skarnweave\r\nDate: 01/28/95\r\n\r\n"
      "\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\xE2\x96\x88 caf\xC3\xA9\r\n\r\nend",
      "a.txt", problems);
  ASSERT_TRUE(s.has_value()) << AllOf(problems);
  // The name is converted as well as the body: the two-byte UTF-8 letters become the single bytes
  // 0x81 and 0xE1.
  EXPECT_EQ(s->name, "Gr\x81\xE1\x65");
  EXPECT_EQ(s->author, "VUL/Skarnweave");
  EXPECT_EQ(s->date, "01/28/95");
  // The blank line is kept as an empty entry, and the unfinished last line still counts.
  EXPECT_EQ(s->lines, (std::vector<std::string>{"\xB0\xB1\xB2\xDB caf\x82", "", "end"}));
  // File lines count from 1, so the body follows three header lines and one blank line.
  EXPECT_EQ(s->firstLine, 5);
}

TEST(StripSauce, RecordCommentsAndEndOfFileByteGo) {
  const std::string art = "\x1B[1;31mX\r\n\x1B[0m\r\n";
  // Builds a 128-byte record whose byte 104 holds the number of comment lines.
  auto sauce = [](int comments) {
    std::string record = "SAUCE00" + std::string(121, ' ');
    record[104] = static_cast<char>(comments);
    return record;
  };
  // A block of two comments: 5 + 2 x 64 = 133 bytes, which fits a count of 2. A count of 3 would
  // need 5 + 3 x 64 = 197 bytes.
  const std::string comment = "COMNT" + std::string(64, 'c') + std::string(64, 'd');
  // Input and expected rest. One end-of-file byte at most is taken off, so of two the first
  // remains, and a text that merely starts with SAUCE00 is left whole.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {art, art},
      {art + "\x1A", art},
      {art + "\x1A" + sauce(0), art},
      {art + sauce(0), art},
      {art + "\x1A" + comment + sauce(2), art},
      // A comment count that does not match a block strips the record only.
      {art + "\x1A" + comment + sauce(3), art + "\x1A" + comment},
      {"SAUCE00 is a fine word\r\n", "SAUCE00 is a fine word\r\n"},
      {art + "\x1A\x1A", art + "\x1A"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Traced by index because the inputs hold escape and control bytes that print badly.
    SCOPED_TRACE("case " + std::to_string(i));
    EXPECT_EQ(std::string(StripSauce(cases[i].first)), cases[i].second);
  }
}

// A lone CR stays inside its line, a final line end adds no empty line, and a SAUCE record is gone
// before the lines are split. Empty input gives no lines, not one empty line.
TEST(ReadScreen, LinesEndAtCrLfOrLoneLf) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r\n\r\n", {"a\rb", ""}},
      {"a\r\n\x1A" + std::string("SAUCE00") + std::string(121, ' '), {"a"}},
      {"", {}},
  };
  for (const auto& [bytes, lines] : cases) {
    SCOPED_TRACE(bytes);
    std::vector<Problem> problems;
    const auto s = ReadScreen(bytes, "LOGO", "LOGO.ANS", problems);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->lines, lines);
  }
}

// The index counts from 0 and the number in the name from 1, padded to at least two digits. In the
// article name, capitals become small and each run of other characters becomes one dash. The
// literal is split after \x81 because the b and e of "ber" are hex digits too.
TEST(SourceFileName, ExtractedNamesKeepOrderAndStayInTheFolder) {
  const Section news = MakeSection(
      "Group News: \x81"
      "ber #3!");
  EXPECT_EQ(SourceFileName(news, Kind::kArticles, 2, 9), "03-group-news-ber-3.txt");
  EXPECT_EQ(SourceFileName(news, Kind::kArticles, 99, 120), "100-group-news-ber-3.txt");
  // With no letter or digit to use, the name falls back to a fixed word.
  EXPECT_EQ(SourceFileName(MakeSection("!!"), Kind::kArticles, 0, 1), "01-article.txt");
  // A screen keeps its name as it is, blanks included, with no number; only the code page byte
  // turns into UTF-8.
  EXPECT_EQ(SourceFileName(MakeSection("LOGO \x81"), Kind::kScreens, 0, 1), "LOGO \xC3\xBC.ANS");
  // Names that begin with a dot give an empty result rather than an altered file name.
  EXPECT_EQ(SourceFileName(MakeSection("../ETC"), Kind::kScreens, 0, 1), "");
  EXPECT_EQ(SourceFileName(MakeSection(".HIDDEN"), Kind::kScreens, 0, 1), "");
}

}  // namespace
}  // namespace skw::pack
