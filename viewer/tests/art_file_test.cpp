// Files of art a person names: the lines the viewer's loop takes, the look
// the record asks for, and every file that is no piece refused in one line.
#include "viewer/art_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace skw {
namespace {

// The directory comes from the build as a macro, so the tests don't depend on where they are
// started.
const std::string kFixtures = ART_FIXTURES;

// CR LF is one line end, a CR or LF alone is one too, and LF CR is two: "two\n\rthree" has an
// empty line in the middle. An end after the last line adds no empty line, and a last line without
// one still counts.
TEST(ArtFile, LinesEndAsTheViewerReadsText) {
  const struct {
    std::string art;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"one\rtwo\n\rthree", {"one", "two", "", "three"}},
      {"\r\n\r\n", {"", ""}},
      {"\x1B[1;31mred\x1B[0m", {"\x1B[1;31mred\x1B[0m"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ArtLines(c.art), c.lines) << testing::PrintToString(c.art);
}

// The fixtures: iCE colours, 8 dots and a 4:3 picture; a piece of 40
// columns with square dots and a comment; the magazine's own art, which
// has no record: a VGA in text mode.
TEST(ArtFile, TheLookIsTheRecords) {
  // The last row is the default look: with no record, 9 dots, 80 columns, no iCE colours and the
  // aspect unset.
  const struct {
    std::string file;
    bool ice;
    int dots, columns;
    sauce::Aspect aspect;
    std::size_t lines;
    std::string title;
  } cases[] = {
      {kFixtures + "/ice.ans", true, 8, 80, sauce::Aspect::Stretched, 3, "Low Tide Lamps"},
      {kFixtures + "/narrow.ans", false, 9, 40, sauce::Aspect::Square, 5, "Harbour Posts"},
      {MAGAZINE_SCREENS "/ANSI.1/OPENER.ANS", false, 9, 80, sauce::Aspect::Unset, 24, ""},
  };
  for (const auto& c : cases) {
    ArtFile art;
    std::string error;
    ASSERT_TRUE(ReadArtFile(c.file, art, error)) << error;
    EXPECT_EQ(art.look.iceColours, c.ice) << c.file;
    EXPECT_EQ(art.look.dots, c.dots) << c.file;
    EXPECT_EQ(art.look.columns, c.columns) << c.file;
    EXPECT_EQ(art.look.aspect, c.aspect) << c.file;
    EXPECT_EQ(art.lines.size(), c.lines) << c.file;
    // Art without a record has no title to read, so the pointer is tested first and an empty title
    // stands in for it.
    EXPECT_EQ(art.record ? art.record->title : "", c.title) << c.file;
  }
}

TEST(ArtFile, FilesThatAreNoPieceAreOneLineErrors) {
  const std::string dir = testing::TempDir() + "/art-file-test";
  // What a broken-off run left must go first: mkfifo fails on a name that exists.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string fifo = dir + "/fifo", huge = dir + "/huge.ans", empty = dir + "/empty.ans",
                    binary = dir + "/binary.ans";
  // Opening a fifo for reading normally waits for a writer, and none ever comes, so a reader that
  // didn't check the kind of file first would hang here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(empty).flush();
  // The length, 10, is given because the NULs would otherwise end the string. The literal is split
  // after \x7F because the E that follows is a hex digit.
  std::ofstream(binary) << std::string(
                               "\x7F"
                               "ELF\x02\x01\x01\0\0\0",
                               10)
                        << "code";
  // The stream inside the argument creates the file, and the comma hands its path on. Resizing
  // then makes it one byte too long, 2097153, without writing 2 MiB.
  std::filesystem::resize_file((std::ofstream(huge) << "x", huge), kLongestArtFile + 1);
  const struct {
    std::string path, error;
  } cases[] = {
      {dir, dir + ": a directory, not a file"},
      {fifo, fifo + ": not a regular file"},
      {"/dev/zero", "/dev/zero: not a regular file"},
      {dir + "/none.ans", dir + "/none.ans: No such file or directory"},
      {empty, empty + ": an empty file: no art to show"},
      {huge, huge + ": too long for a piece of ANSI art (2097153 bytes; at most 2097152)"},
      {binary, binary + ": not ANSI art: it holds NUL bytes, as binary files do"},
      {kFixtures + "/wide.ans",
       kFixtures +
           "/wide.ans: its SAUCE record gives a width of 132 characters; the PC's text mode shows 80"},
      {kFixtures + "/cut.ans", kFixtures + "/cut.ans: its SAUCE record is cut short: 60 of its 128 bytes"},
      {kFixtures + "/picture.ans",
       kFixtures + "/picture.ans: its SAUCE record says it holds data of type 2/0, not ANSI text"},
      {kFixtures + "/comments.ans",
       kFixtures + "/comments.ans: its SAUCE record names 4 comment lines that are not there"},
  };
  for (const auto& c : cases) {
    ArtFile art;
    std::string error;
    EXPECT_FALSE(ReadArtFile(c.path, art, error)) << c.path;
    // The whole message is compared, so a change of wording in ReadArtFile must be made here as
    // well.
    EXPECT_EQ(error, c.error);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace skw
