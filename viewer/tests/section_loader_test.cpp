// The viewer's loader on small ANSI.DAT files: which copy of a section it
// takes, what it counts, and how it ends on a broken archive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "tests/support/run.h"
#include "viewer/section_loader.h"

namespace skw {
namespace {

const std::string kMarker = "\xEFOPENER";

// Lines joined with CR LF, each ended by one.
std::string Archive(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Runs each test in a directory of its own, holding the archive it writes.
class LoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(getcwd(previous_, sizeof previous_), previous_);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(previous_), 0); }
  void WriteArchive(const std::string& bytes) { test::WriteFile(dir_.File("ANSI.DAT"), bytes); }

  std::string RowText(int row) const {
    std::string text;
    for (int c = 0; c < 80; ++c) text += static_cast<char>(TheAdapter().video[(row - 1) * 160 + c * 2]);
    return text;
  }

  test::TempDir dir_;
  char previous_[4096];
};

struct LoaderCase {
  const char* name;
  std::vector<std::string> file;
  int count;
  std::vector<std::string> lines;  // entries 1 to count
};

// clang-format off
const LoaderCase kLoaderCases[] = {
    {"one section among others",
     {"a comment", "\xEFOTHER", "not this", "\xEFOTHER", kMarker, "one", "two", "three", kMarker, "after"},
     3,
     {"one", "two", "three"}},
    {"the later of two copies wins", {kMarker, "first", kMarker, kMarker, "second", "copy", kMarker}, 2,
     {"second", "copy"}},
    {"a shorter later copy still wins", {kMarker, "a", "b", "c", kMarker, kMarker, "z", kMarker}, 1, {"z"}},
    {"not found", {"\xEFOTHER", "x", "\xEFOTHER"}, -2, {}},
    {"empty section", {kMarker, kMarker}, 0, {}},
    {"a marker of another name inside is an ordinary line", {kMarker, "top", "\xEFOTHER", "end", kMarker}, 3,
     {"top", "\xEFOTHER", "end"}},
    {"a trailing blank does not open", {kMarker + " ", "x", kMarker + " "}, -2, {}},
    {"another letter case does not open", {"\xEFopener", "x", "\xEFopener"}, -2, {}},
    {"a marker inside a line does not close", {kMarker, "x" + kMarker, kMarker}, 1, {"x" + kMarker}},
    {"lines are kept whole", {kMarker, std::string(300, '\xdb'), "", kMarker}, 2, {std::string(300, '\xdb'), ""}},
};
// clang-format on

TEST_F(LoaderTest, Sections) {
  for (const LoaderCase& c : kLoaderCases) {
    SCOPED_TRACE(c.name);
    WriteArchive(Archive(c.file));
    SectionLines lines;
    LoadSection("OPENER", lines);
    ASSERT_EQ(lines.count, c.count);
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(lines.entries[i + 1], c.lines[i]) << "line " << i + 1;
    // The closing marker follows the last line.
    if (c.count >= 0) {
      EXPECT_EQ(lines.entries[c.count + 1], kMarker);
    }
  }
}

TEST_F(LoaderTest, NameWithBlanks) {
  WriteArchive(Archive({"\xEFMY PIC", "art", "\xEFMY PIC"}));
  SectionLines lines;
  LoadSection("MY PIC", lines);
  EXPECT_EQ(lines.count, 1);
}

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

TEST_F(LoaderTest, SectionsOverTheTableKeepTheFirst999Lines) {
  for (const int length : {999, 1000, 1500}) {
    SCOPED_TRACE(length);
    std::vector<std::string> file{kMarker};
    for (const std::string& line : Numbered(length)) file.push_back(line);
    file.push_back(kMarker);
    WriteArchive(Archive(file));
    SectionLines lines;
    LoadSection("OPENER", lines);
    ASSERT_EQ(lines.count, 999);
    EXPECT_EQ(lines.entries[1], "line 1");
    EXPECT_EQ(lines.entries[999], "line 999");
    EXPECT_EQ(lines.entries[1000], kMarker);
    EXPECT_EQ(lines.entries.size(), 1001u);
  }
}

TEST_F(LoaderTest, AnOverlongSectionIsReadToItsClosingMarker) {
  // Were the reading stopped at the table's end, the rest of the long copy
  // would be scanned for markers and the later copy missed.
  std::vector<std::string> file{kMarker};
  for (const std::string& line : Numbered(1200)) file.push_back(line);
  file.push_back(kMarker);
  file.insert(file.end(), {"between", kMarker, "later", kMarker});
  WriteArchive(Archive(file));
  SectionLines lines;
  LoadSection("OPENER", lines);
  ASSERT_EQ(lines.count, 1);
  EXPECT_EQ(lines.entries[1], "later");
}

TEST_F(LoaderTest, UnterminatedSectionEndsWithInputPastEnd) {
  WriteArchive(Archive({kMarker, "one", "two"}));
  bios::SetMode(bios::kColourText);
  SectionLines lines;
  EXPECT_EXIT(LoadSection("OPENER", lines), testing::ExitedWithCode(1), "");
  // The dying child drew on the adapter, which is shared memory.
  EXPECT_EQ(RowText(1).substr(0, 22), "Input past end of file");
}

TEST_F(LoaderTest, UnterminatedLaterCopyEndsWithInputPastEnd) {
  WriteArchive(Archive({kMarker, "one", kMarker, kMarker, "two"}));
  SectionLines lines;
  EXPECT_EXIT(LoadSection("OPENER", lines), testing::ExitedWithCode(1), "");
}

TEST_F(LoaderTest, MissingArchiveEndsWithFileNotFound) {
  bios::SetMode(bios::kColourText);
  SectionLines lines;
  EXPECT_EXIT(LoadSection("OPENER", lines), testing::ExitedWithCode(1), "");
  EXPECT_EQ(RowText(1).substr(0, 14), "File not found");
}

}  // namespace
}  // namespace skw
