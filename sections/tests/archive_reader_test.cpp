// The article fetch against small archives: which lines open and close a
// section, the header items, the rows it stores and the ones it leaves, and
// the fatal ends.
#include "sections/archive_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/key_buffer.h"
#include "sections/tests/article_test_support.h"

namespace skw {
namespace {

using namespace articles_test;

const std::string kComment = "Skarnweave issue #3 article archive";

// The fixture keeps the table, author and date across Load calls within one test. A later fetch
// therefore starts from what the one before it left, which some tests rely on and others must
// reset.
class ArchiveReaderTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // Rows an earlier fetch left, to see which ones a fetch replaces.
    for (int row = 1; row <= kArticleRows; ++row) {
      // Stored rows are 80 characters wide, so expected text goes through Padded before it is
      // compared. Numbering the rows tells an untouched row from one that was moved or
      // overwritten.
      state.ArticleLines[row] = Padded("earlier row " + std::to_string(row));
    }
  }
  // Returns the number of text rows stored, without the closing marker, or -2 when the section
  // isn't found. The fixture's author and date are changed by the call, even when nothing is
  // found.
  int Load(const std::string& name, int archive = 1) {
    return LoadArticle(state, archive, name, author, date);
  }
  std::string Row(int row) const { return state.ArticleLines[row]; }

  ProgramState state;
  std::string author, date;
};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all{kComment};
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The varied line stands both before and after the text, so a reader that trimmed blanks or
// ignored letter case would find a complete section and return 2. The -2 shows that the variant
// didn't pass as the marker.
TEST_F(ArchiveReaderTest, OnlyTheExactMarkerLineOpensTheSection) {
  struct Case {
    const char* what;
    std::string line;
    int count;
  } cases[] = {
      {"exact", Marker("The Rebirth"), 2},
      {"trailing blank", Marker("The Rebirth "), -2},
      {"blank after the marker byte", Marker(" The Rebirth"), -2},
      {"small letters", Marker("the rebirth"), -2},
      {"capitals", Marker("THE REBIRTH"), -2},
      {"no marker byte", "The Rebirth", -2},
      {"longer name", Marker("The Rebirth II"), -2},
      {"shorter name", Marker("The Rebirt"), -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteArchive(1, Lines({kComment, c.line, "\" VUL\",\" 1995\"", "first", "second", c.line}));
    // The exact case stores "first" in row 1. Without this reset the cases after it would find
    // that text instead of the earlier row.
    state.ArticleLines[1] = Padded("earlier row 1");
    EXPECT_EQ(Load("The Rebirth"), c.count);
    EXPECT_EQ(Row(1), Padded(c.count > 0 ? "first" : "earlier row 1"));
  }
}

TEST_F(ArchiveReaderTest, LinesThatAreNotTheClosingMarkerAreText) {
  const std::vector<std::string> body = {
      Marker("Ozel"),                // another section's marker
      Marker("Vorne Reformation "),  // this one's, with a trailing blank
      Marker("vorne reformation"),   // this one's, other letter case
      "plain text",
  };
  WriteArchive(2, Lines(Join({Section("Ozel", "KRY", "01/95", {"ozel text"}),
                              Section("Vorne Reformation", "VUL", "02/95", body)})));
  // The count of 4 covers the body alone: the header isn't counted, and the closing marker goes to
  // row 5, one past the count.
  ASSERT_EQ(Load("Vorne Reformation", 2), 4);
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(Row(row), Padded(body[row - 1])) << row;
  EXPECT_EQ(Row(5), Padded(Marker("Vorne Reformation")));
  EXPECT_EQ(author, "VUL");
}

// Markers of other names open nothing, so Zum and Halvek may stand without a closing marker and
// the fetch still ends normally. The name without its marker byte is skipped as well.
TEST_F(ArchiveReaderTest, LinesOutsideSectionsAreSkippedWhateverTheyHold) {
  WriteArchive(1, Lines(Join({{"\" not\",\" a header\"", "The Rebirth", Marker("Zum")},
                              Section("The Rebirth", "VUL", "1995", {"text"}),
                              {Marker("Halvek"), "junk"}})));
  EXPECT_EQ(Load("The Rebirth"), 1);
  EXPECT_EQ(Row(1), Padded("text"));
  EXPECT_EQ(Row(2), Padded(Marker("The Rebirth")));
}

TEST_F(ArchiveReaderTest, ALaterCopyOfTheSectionLoadsOverTheFirst) {
  WriteArchive(1, Lines(Join({Section("Federation", "Orv", "01/95", Numbered("first copy", 5)),
                              Section("Pelio", "X", "Y", {"between"}),
                              Section("Federation", "Rustgleam", "03/95", {"second copy"})})));
  // The scan goes on after a section closes. The first copy fills rows 1 to 5 with its marker in
  // row 6; the second then overwrites row 1 and puts its marker in row 2, and count, author and
  // date are the second's.
  ASSERT_EQ(Load("Federation"), 1);
  EXPECT_EQ(author, "Rustgleam");
  EXPECT_EQ(date, "03/95");
  EXPECT_EQ(Row(1), Padded("second copy"));
  EXPECT_EQ(Row(2), Padded(Marker("Federation")));
  // The first copy's rows past the second's stay: the table is never cleared.
  EXPECT_EQ(Row(3), Padded("first copy 03"));
  EXPECT_EQ(Row(6), Padded(Marker("Federation")));
  EXPECT_EQ(Row(7), Padded("earlier row 7"));
}

// An item loses its first character after any opening quote is taken off: the quoted VUL loses its
// blank, xVUL its x, and a one-character item ends up empty. A comma or the line end closes a
// plain item, while inside quotes a comma is text.
TEST_F(ArchiveReaderTest, HeaderItemsOnOneLineOrTwoGiveTheSameStrings) {
  struct Case {
    const char* what;
    std::vector<std::string> header;
    std::string author, date;
    // clang-format off
  } cases[] = {
      {"quoted, one line", {"\" VUL/Skarnweave\",\" 03/14/95\""}, "VUL/Skarnweave", "03/14/95"},
      {"quoted, two lines", {"\" VUL/Skarnweave\"", "\" 03/14/95\""}, "VUL/Skarnweave", "03/14/95"},
      {"quoted, blanks in front", {"   \" VUL/Skarnweave\" , \" 03/14/95\""}, "VUL/Skarnweave",
       "03/14/95"},
      {"plain, one line", {"xVUL/Skarnweave,x03/14/95"}, "VUL/Skarnweave", "03/14/95"},
      {"plain, two lines", {"xVUL/Skarnweave", "x03/14/95"}, "VUL/Skarnweave", "03/14/95"},
      // The blanks in front are skipped, so the first character dropped is
      // the item's own.
      {"plain, blanks in front", {"   xVUL,  x1995"}, "VUL", "1995"},
      {"quoted item holds a comma", {"\" VUL, Skarnweave\",\" spring, 1995\""}, "VUL, Skarnweave",
       "spring, 1995"},
      {"plain item keeps its inner blanks", {"xVel Cobalt ,x12 Mar 95 "}, "Vel Cobalt ", "12 Mar 95 "},
      {"text after the date is dropped", {"\" VUL\",\" 1995\",\" more\""}, "VUL", "1995"},
      {"text after a closing quote is dropped", {"\" VUL\"junk,\" 1995\"trail"}, "VUL", "1995"},
      {"comma ends the line", {"\" VUL\",", "\" 1995\""}, "VUL", "1995"},
      {"unclosed quote runs to the line end", {"\" VUL, 1995", "\" next"}, "VUL, 1995", "next"},
      {"one character items", {"\"x\",\"y\""}, "", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines{kComment, Marker("Zum")};
    lines.insert(lines.end(), c.header.begin(), c.header.end());
    lines.insert(lines.end(), {"body line", Marker("Zum")});
    WriteArchive(2, Lines(lines));
    // A count of 1 with the body line in row 1 shows that the header took exactly its own lines.
    // Reading one too many would swallow the body line, and one too few would store header text as
    // a row.
    EXPECT_EQ(Load("Zum", 2), 1);
    EXPECT_EQ(author, c.author);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(Row(1), Padded("body line"));
  }
}

// A long line loses its tail; the 81-character case drops just the d. The tail must not spill into
// the next row, which is why a second line follows and the count has to be 2.
TEST_F(ArchiveReaderTest, RowsAreCutOrPaddedToEightyCharacters) {
  struct Case {
    const char* what;
    std::string line, row;
  } cases[] = {
      {"100 characters", std::string(80, 'a') + std::string(20, 'b'), std::string(80, 'a')},
      {"81 characters", std::string(80, 'c') + "d", std::string(80, 'c')},
      {"80 characters", std::string(79, 'e') + "f", std::string(79, 'e') + "f"},
      {"10 characters", "0123456789", "0123456789" + std::string(70, ' ')},
      {"empty", "", std::string(80, ' ')},
      {"blocks and shades", "\xB0\xB1\xB2\xDB", Padded("\xB0\xB1\xB2\xDB")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteArchive(4, Lines(Join({Section("RIP Reviews", "Yrn", "1995", {c.line, "next"})})));
    ASSERT_EQ(Load("RIP Reviews", 4), 2);
    EXPECT_EQ(Row(1), c.row);
    EXPECT_EQ(Row(2), Padded("next"));
  }
}

TEST_F(ArchiveReaderTest, ThreeLinesGiveCountThreeAndTheMarkerAsRowFour) {
  WriteArchive(3, Lines(Join({Section("Orv Interview", "Orv", "1995", {"one", "two", "three"})})));
  EXPECT_EQ(Load("Orv Interview", 3), 3);
  EXPECT_EQ(Row(1), Padded("one"));
  EXPECT_EQ(Row(3), Padded("three"));
  EXPECT_EQ(Row(4), Padded(Marker("Orv Interview")));
  for (int row = 5; row <= kArticleRows; ++row) {
    ASSERT_EQ(Row(row), Padded("earlier row " + std::to_string(row))) << row;
  }
}

// The closing marker follows the header directly and lands in row 1. Zero means found but empty,
// which must be kept apart from the -2 of a section not found.
TEST_F(ArchiveReaderTest, AnEmptySectionGivesCountZero) {
  WriteArchive(1, Lines(Join({Section("Advertisements", "A", "B", {})})));
  EXPECT_EQ(Load("Advertisements"), 0);
  EXPECT_EQ(Row(1), Padded(Marker("Advertisements")));
  EXPECT_EQ(Row(2), Padded("earlier row 2"));
}

// The first character is dropped from both strings even though no header was read, so VUL becomes
// UL. An empty string has to stay empty, and the table isn't touched.
TEST_F(ArchiveReaderTest, AMissingSectionGivesMinusTwoAndTrimsTheCallersStrings) {
  WriteArchive(1, Lines(Join({Section("The Rebirth", "VUL", "1995", {"text"})})));
  struct Case {
    std::string author, date, authorAfter, dateAfter;
    // clang-format off
  } cases[] = {
      {"", "", "", ""},              // first fetch in a submenu: nothing to drop
      {"VUL", "03/14/95", "UL", "3/14/95"},  // the last fetch's items lose one more
      {"x", "", "", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.author + "|" + c.date);
    author = c.author;
    date = c.date;
    EXPECT_EQ(Load("Brevin"), -2);
    EXPECT_EQ(author, c.authorAfter);
    EXPECT_EQ(date, c.dateAfter);
    for (int row = 1; row <= kArticleRows; ++row) {
      ASSERT_EQ(Row(row), Padded("earlier row " + std::to_string(row))) << row;
    }
  }
}

// An empty archive gives -2 and not a fatal end, because running out of lines outside a section is
// no error. The byte 0x1A ends the text as in DOS, even with a complete section behind it.
TEST_F(ArchiveReaderTest, AnArchiveWithoutTheSectionsMarkerGivesMinusTwo) {
  WriteArchive(1, "");
  EXPECT_EQ(Load("The Rebirth"), -2);
  WriteArchive(1, Lines({kComment}) + "\x1A" + Lines(Section("The Rebirth", "A", "B", {"x"})));
  EXPECT_EQ(Load("The Rebirth"), -2) << "a section after the end-of-file byte was read";
}

// Row 200 is kept for the marker, so 199 lines fit and a 200th is dropped. With 250 lines, rows 1
// to 199 hold the first 199, the other 51 are read past, and the marker still goes to row 200.
TEST_F(ArchiveReaderTest, ASectionOverTheTableKeepsItsFirst199LinesAndTheMarker) {
  struct Case {
    int lines;
    int count;
  } cases[] = {{198, 198}, {199, 199}, {200, 199}, {250, 199}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    // A scan that left the section at the table's end would take the
    // closing marker for an opening one and run into the end of the file.
    WriteArchive(2, Lines(Join({Section("Halvek", "Brevin", "1995", Numbered("long", c.lines)),
                                Section("Yrn", "A", "B", {"after"})})));
    ASSERT_EQ(Load("Halvek", 2), c.count);
    EXPECT_EQ(Row(1), Padded("long 01"));
    EXPECT_EQ(Row(c.count), Padded("long " + std::to_string(c.count)));
    EXPECT_EQ(Row(c.count + 1), Padded(Marker("Halvek")));
    EXPECT_EQ(author, "Brevin");
  }
}

TEST_F(ArchiveReaderTest, TheArchiveNumberPicksTheFile) {
  // The four archives exist before the first fetch and hold the same section name, so a wrong
  // choice of file shows up as the wrong number in row 1.
  for (int archive = 1; archive <= 4; ++archive) {
    WriteArchive(archive, Lines(Join({Section("KRY", "A", "B", {"archive " + std::to_string(archive)})})));
  }
  for (int archive = 1; archive <= 4; ++archive) {
    EXPECT_EQ(ArticleArchiveName(archive), "ARTICLES." + std::to_string(archive));
    ASSERT_EQ(Load("KRY", archive), 1);
    EXPECT_EQ(Row(1), Padded("archive " + std::to_string(archive)));
  }
}

// The fatal ends show DOS's message on the screen and end with status 1.
TEST_F(ArchiveReaderTest, FatalEndsShowTheirMessage) {
  struct Case {
    const char* what;
    bool archiveExists;
    std::string archive;
    const char* message;
    // clang-format off
  } cases[] = {
      {"missing archive", false, "", "File not found"},
      {"section never closes", true, Lines({kComment, Marker("Pelio"), "\" A\",\" B\"", "text"}),
       "Input past end of file"},
      {"closed only by a blank-tailed marker", true,
       Lines({kComment, Marker("Pelio"), "\" A\",\" B\"", "text", Marker("Pelio ")}),
       "Input past end of file"},
      {"archive ends after the marker", true, Lines({kComment, Marker("Pelio")}),
       "Input past end of file"},
      {"archive ends after the author", true, Lines({kComment, Marker("Pelio"), "\" A\""}),
       "Input past end of file"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir() / "ARTICLES.1");
    if (c.archiveExists) WriteArchive(1, c.archive);
    // The fetch ends the program here, so it runs through ScreenAtEnd, whose last argument is the
    // expected exit status, and the test looks at the screen left behind.
    const Screen screen = ScreenAtEnd(
        dir(), [&] { Load("Pelio"); }, 1);
    EXPECT_NE(screen.Dump().find(c.message), std::string::npos) << screen.Dump();
  }
}

// 0 and 5 lie just outside the range. The test writes no archives, so a reader that built a file
// name from the number without checking it would report a missing file instead.
TEST_F(ArchiveReaderTest, AnArchiveNumberOutsideOneToFourIsAnIllegalCall) {
  for (int archive : {0, 5}) {
    const Screen screen = ScreenAtEnd(
        dir(), [&] { Load("Pelio", archive); }, 1);
    EXPECT_NE(screen.Dump().find("Illegal function call"), std::string::npos) << screen.Dump();
  }
}

TEST_F(ArchiveReaderTest, FetchShowsTheArticleAndHandsBackTheCount) {
  WriteArchive(1, Lines(Join({Section("Quotes & Greets", "VUL", "03/14/95", {"hi"})})));
  ShowScreen(PatternScreen());
  // Old keys are dropped first, so Escape is the first key the pager reads and it leaves at once,
  // handing control back to the test.
  DropKeys();
  PushKey("\x1B");
  TextScreen screen;
  int count = 99;
  FetchArticle(screen, state, 1, "Quotes & Greets", author, date, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(author, "VUL");
  EXPECT_EQ(date, "03/14/95");
  EXPECT_EQ(CaptureScreen(), PatternScreen());
  EXPECT_FALSE(Exists("TEMP.SCN"));
}

}  // namespace
}  // namespace skw
