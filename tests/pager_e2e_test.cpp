// The article pager through the real program: SKW3 started on the headless
// console in a magazine directory of fixture archives, its keys scripted, the
// screen looked at when the keys run out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/screen_file.h"

namespace skw::test {
namespace {

namespace fs = std::filesystem;

const std::string kSkw3 = SKW3_PATH;
const std::string kSkwType = SKWTYPE_PATH;

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Numbered(const std::string& stem, int n) {
  return stem + " " + (n < 10 ? "0" : "") + std::to_string(n);
}

std::vector<std::string> Article(const std::string& name, const std::string& stem, int count) {
  std::vector<std::string> lines{"\xEF" + name, "\" VUL/Skarnweave\",\" 03/14/95\""};
  for (int i = 1; i <= count; ++i) lines.push_back(Numbered(stem, i));
  lines.push_back("\xEF" + name);
  return lines;
}

// The Introduction archive: entries 1-3 and 5 of the submenu are articles of
// 40, 15, 10 and 3 lines; entry 4 ("Distrobution Sites") is missing.
std::string IntroductionArchive() {
  std::vector<std::string> lines{"Skarnweave issue #3, introduction (test fixture)"};
  for (const auto& part :
       {Article("The Rebirth", "Rebirth line", 40), Article("Quotes & Greets", "Greets line", 15),
        Article("Member Listing", "Member line", 10), Article("How To Use Skarnweave", "Guide line", 3)}) {
    lines.insert(lines.end(), part.begin(), part.end());
  }
  return Lines(lines);
}

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// The keys that reach the Introduction submenu: the viewer's prompt after
// the opening screen, the first layout in the chooser, the first main-menu
// entry.
const std::string kToSubmenu = "<Enter><Enter><Enter>";

class PagerEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(kSkw3, magazine_.File("SKW3"));
    fs::copy_file(kSkwType, magazine_.File("SKW1.DAT"));
    fs::permissions(magazine_.File("SKW3"), fs::perms::owner_all, fs::perm_options::add);
    WriteFile(magazine_.File("ANSI.1"), Lines({"opening screen (test fixture)", "\xEFOPENER",
                                               "\x1B[2J\x1B[1;1HSKARNWEAVE #3", "\xEFOPENER"}));
    WriteFile(magazine_.File("ARTICLES.1"), IntroductionArchive());
  }

  // Runs SKW3 until its keys run out; the screen at that moment.
  ScreenFile Run(const std::string& keys) {
    const std::string screenFile = scratch_.File("screen.bin");
    fs::remove(screenFile);
    const RunResult run = RunProgram(magazine_.File("SKW3"), {},
                                     {{"SKW_CONSOLE", "headless"},
                                      {"SKW_KEYS", keys},
                                      {"SKW_SCREEN", screenFile},
                                      {"SKW_SOUND_LOG", scratch_.File("sound.log")},
                                      {"SKW_DRIVE_C", driveC_.path()},
                                      {"TMPDIR", tmp_.path()}},
                                     reader_.path());
    EXPECT_EQ(run.exitStatus, 3) << keys << "\n" << run.output;
    EXPECT_TRUE(fs::is_empty(tmp_.path())) << "the working directory was left behind";
    EXPECT_TRUE(fs::is_empty(reader_.path())) << "files left in the reader's directory";
    return ScreenFile(screenFile);
  }

  // Opens submenu entry `entry` (1-5) of the Introduction, then types `keys`.
  ScreenFile InArticle(int entry, const std::string& keys) {
    std::string script = kToSubmenu;
    for (int i = 1; i < entry; ++i) script += "<Down>";
    return Run(script + "<Enter>" + keys);
  }

  TempDir magazine_, reader_, tmp_, driveC_, scratch_;
};

// Screen rows 9-22 show the lines first..first+13 of an article.
std::string WindowFaults(const ScreenFile& s, const std::string& stem, int first, int count, int colour = 7) {
  std::string faults;
  for (int k = 0; k < 14; ++k) {
    const int line = first + k;
    if (line > count) break;
    if (s.Text(9 + k) != Padded(Numbered(stem, line))) {
      faults += "row " + std::to_string(9 + k) + " shows \"" + s.Text(9 + k) + "\"\n";
    }
    if (s.Attr(9 + k, 1) != colour) {
      faults += "row " + std::to_string(9 + k) + " has attribute " + std::to_string(s.Attr(9 + k, 1)) + "\n";
    }
  }
  return faults;
}

// Row 6, columns 52-71. filled 0: the look on entry, one dark cell and 19
// light ones; else that many dark blocks on the light background.
std::string MeterFaults(const ScreenFile& s, int filled) {
  std::string faults;
  for (int i = 0; i < 20; ++i) {
    const bool ok = filled == 0 ? s.Char(6, 52 + i) == 0xDB && s.Attr(6, 52 + i) == (i == 0 ? 0x08 : 0x07)
                                : s.Char(6, 52 + i) == (i < filled ? 0xDB : ' ') && s.Attr(6, 52 + i) == 0x78;
    if (!ok) faults += "meter cell " + std::to_string(i + 1) + " wrong\n";
  }
  return faults;
}

TEST_F(PagerEndToEnd, OpensTheArticleWithItsHeaderAndTheFirstFourteenLines) {
  const ScreenFile s = InArticle(1, "");
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.Text(4, 25, 11), "The Rebirth") << s.Dump();
  EXPECT_EQ(s.Text(5, 26, 14), "VUL/Skarnweave");
  EXPECT_EQ(s.Text(6, 34, 8), "03/14/95");
  EXPECT_EQ(WindowFaults(s, "Rebirth line", 1, 40), "") << s.Dump();
  EXPECT_EQ(MeterFaults(s, 0), "");
}

struct Walk {
  std::string keys;
  int first;  // the article line on screen row 9
  int meter;
};

TEST_F(PagerEndToEnd, FortyLinesPageThroughWithTheirMeter) {
  const Walk walks[] = {
      {"<PgDn>", 14, 14},
      {"<PgDn><PgDn>", 27, 20},
      {"<PgDn><PgDn><PgDn>", 27, 20},
      {"<PgDn><PgDn><PgUp>", 13, 14},
      {"<PgDn><PgDn><PgUp><PgUp>", 1, 1},
      {"<End>", 27, 20},
      {"<End><Home>", 1, 1},
      {"<Down>", 2, 8},
      {"<Down><Up>", 1, 1},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.keys);
    const ScreenFile s = InArticle(1, w.keys);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(WindowFaults(s, "Rebirth line", w.first, 40), "") << s.Dump();
    EXPECT_EQ(MeterFaults(s, w.meter), "");
  }
}

TEST_F(PagerEndToEnd, FifteenLinesFillTheMeterOnDownAndEmptyItOnUp) {
  const Walk walks[] = {{"<Down>", 2, 20}, {"<Down><Up>", 1, 1}, {"<Down><Down>", 2, 20}};
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.keys);
    const ScreenFile s = InArticle(2, w.keys);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(WindowFaults(s, "Greets line", w.first, 15), "") << s.Dump();
    EXPECT_EQ(MeterFaults(s, w.meter), "");
  }
}

TEST_F(PagerEndToEnd, ThePlainLettersActAsTheKeys) {
  const Walk walks[] = {
      {"Q", 14, 14}, {"QQI", 13, 14}, {"O", 27, 20}, {"OG", 1, 1}, {"PP", 3, 9}, {"PPH", 2, 8},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.keys);
    const ScreenFile s = InArticle(1, w.keys);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(WindowFaults(s, "Rebirth line", w.first, 40), "") << s.Dump();
    EXPECT_EQ(MeterFaults(s, w.meter), "");
  }
  // K and M, Left and Right.
  const ScreenFile left = InArticle(1, "KK");
  EXPECT_EQ(WindowFaults(left, "Rebirth line", 1, 40, 5), "") << left.Dump();
  const ScreenFile right = InArticle(1, "M");
  EXPECT_EQ(WindowFaults(right, "Rebirth line", 1, 40, 8), "");
}

TEST_F(PagerEndToEnd, TheColourWrapsAroundAndStaysForTheNextArticle) {
  struct Case {
    std::string keys;
    int entry, colour;
    const char* stem;
    int count;
    // clang-format off
  } cases[] = {
      // 7 down to 1, then Left: 15.
      {"<Left><Left><Left><Left><Left><Left><Left>", 1, 15, "Rebirth line", 40},
      // 7 up to 15, then Right: 1.
      {"<Right><Right><Right><Right><Right><Right><Right><Right><Right>", 1, 1, "Rebirth line",
       40},
      // Left in one article, then the next article opens in that colour.
      {"<Left><Esc><Down><Enter>", 1, 6, "Greets line", 15},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const ScreenFile s = InArticle(c.entry, c.keys);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(WindowFaults(s, c.stem, 1, c.count, c.colour), "") << s.Dump();
    EXPECT_EQ(MeterFaults(s, 0), "") << "Left and Right do not redraw the meter";
  }
}

TEST_F(PagerEndToEnd, AnArticleThatFitsStaysPutAndKeepsItsMeter) {
  const ScreenFile s = InArticle(3, "<Down><PgDn><End><Up><PgUp><Home>PQO");
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(WindowFaults(s, "Member line", 1, 10), "") << s.Dump();
  EXPECT_EQ(MeterFaults(s, 0), "");
}

TEST_F(PagerEndToEnd, TenLinesShowTheClosingMarkerThenAnEarlierArticlesRows) {
  // The 40-line article first, so the table's rows 12-14 hold its lines.
  const ScreenFile s = Run(kToSubmenu + "<Enter><Esc><Down><Down><Enter>");
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(WindowFaults(s, "Member line", 1, 10), "") << s.Dump();
  EXPECT_EQ(s.Text(19), Padded("\xEFMember Listing"));
  EXPECT_EQ(s.Text(20), Padded("Rebirth line 12"));
  EXPECT_EQ(s.Text(22), Padded("Rebirth line 14"));
}

TEST_F(PagerEndToEnd, EscapeBringsBackTheSubmenusScreen) {
  const ScreenFile submenu = Run(kToSubmenu);
  ASSERT_TRUE(submenu.ok());
  for (const std::string keys : {"<Esc>", "<PgDn><Left><Down><Esc>", "<Down><Esc>"}) {
    SCOPED_TRACE(keys);
    const ScreenFile back = InArticle(1, keys);
    ASSERT_TRUE(back.ok());
    // The Down typed in the pager scrolled the article and never reached the
    // submenu: its highlight is still on the first entry.
    EXPECT_EQ(back.Dump(), submenu.Dump());
    for (int row = 1; row <= 25; ++row) {
      for (int c = 1; c <= 80; ++c) {
        ASSERT_EQ(back.Attr(row, c), submenu.Attr(row, c)) << "row " << row << " column " << c;
      }
    }
  }
}

TEST_F(PagerEndToEnd, TheSameArticleOpensAgainAfterEscape) {
  const ScreenFile s = InArticle(1, "<End><Esc><Enter>");
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(WindowFaults(s, "Rebirth line", 1, 40), "") << s.Dump();
  EXPECT_EQ(MeterFaults(s, 0), "");
}

TEST_F(PagerEndToEnd, AMissingArticleShowsANoticeInTheFrame) {
  const ScreenFile s = InArticle(4, "<Down><End>");
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.Text(4, 25, 18), "Distrobution Sites") << s.Dump();
  EXPECT_NE(s.Text(9).find("missing"), std::string::npos) << s.Dump();
  for (int row = 10; row <= 22; ++row) EXPECT_EQ(s.Text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(MeterFaults(s, 0), "");

  // And Escape leaves it like any article.
  const ScreenFile submenu = Run(kToSubmenu + "<Down><Down><Down>");
  const ScreenFile back = InArticle(4, "<Esc>");
  EXPECT_EQ(back.Dump(), submenu.Dump());
}

}  // namespace
}  // namespace skw::test
