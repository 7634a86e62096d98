// The archive scans' line search: SkipPastLine must find exactly the lines
// that ReadLine and a comparison would, and leave the file where they would,
// whatever the line ends, wherever a Ctrl-Z ends the file and wherever the
// buffer's refills fall.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data_file.h"
#include "platform/dos.h"
#include "platform/dos_path.h"
#include "platform/text_input.h"

namespace skw {
namespace {

namespace fs = std::filesystem;

constexpr char kMarker[] = "\xEFLast Section";

// What the plain reading makes of a file: for every line equal to the
// marker, the line that follows it ("" at the end), and the lines read.
struct Scan {
  std::vector<std::string> after;
  bool operator==(const Scan&) const = default;
};

Scan ScanPlainly(const std::string& name, const std::string& marker) {
  Scan scan;
  TextInput file(name);
  std::string line;
  while (!file.AtEnd()) {
    file.ReadLine(line);
    if (line != marker) continue;
    if (file.AtEnd()) {
      scan.after.push_back("<end>");
    } else {
      file.ReadLine(line);
      scan.after.push_back(line);
    }
  }
  return scan;
}

Scan ScanBySkipping(const std::string& name, const std::string& marker) {
  Scan scan;
  TextInput file(name);
  std::string line;
  while (file.SkipPastLine(marker)) {
    if (file.AtEnd()) {
      scan.after.push_back("<end>");
    } else {
      file.ReadLine(line);
      scan.after.push_back(line);
    }
  }
  EXPECT_TRUE(file.AtEnd());
  return scan;
}

std::string Visible(const std::string& bytes) {
  std::string out;
  for (const unsigned char c : bytes.substr(0, 120)) {
    if (c == '\r') out += "<CR>";
    else if (c == '\n') out += "<LF>";
    else if (c == 0x1A) out += "<^Z>";
    else if (c == 0xEF) out += "<EF>";
    else out += static_cast<char>(c);
  }
  return out;
}

class TextInputTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/skw-text-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    SetDosFolder(DosFolder::Current, dir_.string());
  }
  void TearDown() override {
    SetDosFolder(DosFolder::Current, "");
    fs::remove_all(dir_);
  }

  // Both ways agree on `bytes`; returns how many markers they found.
  std::size_t ExpectSameScan(const std::string& bytes, const std::string& marker = kMarker) {
    std::ofstream(dir_ / "ARCHIVE.DAT", std::ios::binary) << bytes;
    const Scan plain = ScanPlainly("ARCHIVE.DAT", marker);
    EXPECT_EQ(ScanBySkipping("ARCHIVE.DAT", marker), plain) << Visible(bytes);
    return plain.after.size();
  }

  fs::path dir_;
};

TEST_F(TextInputTest, FindsTheLinesThatReadingLineByLineFinds) {
  const std::string m = kMarker;
  const struct {
    const char* name;
    std::string bytes;
    std::size_t found;
    // clang-format off
  } cases[] = {
      {"CR LF line ends", "a\r\n" + m + "\r\nnext\r\n", 1},
      {"lone LF", "a\n" + m + "\nnext\n", 1},
      {"lone CR", "a\r" + m + "\rnext\r", 1},
      {"CR CR LF: an empty line, then the marker", "a\r\r\n" + m + "\r\nnext", 1},
      {"the first line", m + "\r\nnext", 1},
      {"the last line without a line end", "a\r\n" + m, 1},
      {"twice", m + "\r\none\r\n" + m + "\r\ntwo\r\n", 2},
      {"back to back (the one after each is read as its next line)", m + "\r\n" + m + "\r\n" + m + "\r\n", 2},
      {"not at a line start", "x" + m + "\r\n", 0},
      {"with more after it on its line", m + " \r\n" + m + "X\r\n", 0},
      {"a line cut short", "\xEFLast Sec\r\n", 0},
      {"another marker byte before it", "\xEF\xEF" "Last Section\r\n\xEF\r\n" + m + "\r\nok", 1},
      {"Ctrl-Z ends the file before it", "a\r\n\x1A" + m + "\r\n", 0},
      {"Ctrl-Z inside it", "a\r\n\xEFLast\x1A Section\r\n", 0},
      {"Ctrl-Z right after it", "a\r\n" + m + "\x1A\r\nnext", 1},
      {"Ctrl-Z in the line after it", m + "\r\nne\x1Axt\r\n" + m + "\r\n", 1},
      {"empty file", "", 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExpectSameScan(c.bytes), c.found);
  }
}

// The buffer holds 64 KiB: the marker, its line end and the byte before it
// fall on each side of every refill in turn.
TEST_F(TextInputTest, FindsTheLineAcrossEveryRefill) {
  const std::string m = kMarker;
  for (const char* ending : {"\r\n", "\n", "\r"}) {
    for (std::size_t start = 65536 - 20; start <= 65536 + 4; ++start) {
      SCOPED_TRACE("marker at " + std::to_string(start) + ", line end " + Visible(ending));
      std::string bytes;
      while (bytes.size() + 2 < start)
        bytes += std::string(std::min<std::size_t>(70, start - bytes.size() - 2), 'a') + "\r\n";
      bytes.resize(start - 2, 'a');
      bytes += "\r\n" + m + ending + "next" + ending + m;
      EXPECT_EQ(ExpectSameScan(bytes), 2u);
    }
  }
}

TEST_F(TextInputTest, LongAndOddMarkersGoThePlainWay) {
  // No line keeps more than a string holds, so a marker longer than that is
  // found by neither way; one of just that length is.
  const std::string longName = "\xEF" + std::string(40000, 'n');
  EXPECT_EQ(ExpectSameScan("a\r\n" + longName + "\r\nnext\r\n", longName), 0u);
  const std::string longest = "\xEF" + std::string(TextInput::kLongestLine - 1, 'n');
  EXPECT_EQ(ExpectSameScan("a\r\n" + longest + "\r\nnext\r\n", longest), 1u);
  EXPECT_EQ(ExpectSameScan("a\r\n\r\nb\r\n", ""), 1u);
  EXPECT_EQ(ExpectSameScan("a\x1A\r\nb\r\n", "a\x1A"), 0u);
}

TEST_F(TextInputTest, ALineKeepsWhatAStringHoldsAndTheRestIsDropped) {
  std::ofstream(dir_ / "ARCHIVE.DAT", std::ios::binary)
      << std::string(TextInput::kLongestLine, 'a') << "bcd\r\n"
      << "next\r\n";
  TextInput file("ARCHIVE.DAT");
  std::string line;
  file.ReadLine(line);
  EXPECT_EQ(line, std::string(TextInput::kLongestLine, 'a'));
  file.ReadLine(line);
  EXPECT_EQ(line, "next");
  EXPECT_TRUE(file.AtEnd());
}

// What may never end, or holds up the open until someone writes to it, is
// refused at once as an access error.
TEST_F(TextInputTest, OpensOnlyARegularFile) {
  const struct {
    const char* what;
    void (*make)(const fs::path& file);
  } cases[] = {
      {"a directory", [](const fs::path& f) { fs::create_directory(f); }},
      {"a FIFO", [](const fs::path& f) { mkfifo(f.c_str(), 0644); }},
      {"a device that never ends", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
  };
  SetFailureHook([](DosError error) { throw error; });
  // Should an open wait after all, the test ends rather than hangs.
  alarm(30);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(dir_ / "ARCHIVE.DAT");
    try {
      TextInput file("ARCHIVE.DAT");
      ADD_FAILURE() << "opened";
    } catch (DosError error) {
      EXPECT_EQ(DosErrorMessage(error), "Path/File access error");
    }
    fs::remove(dir_ / "ARCHIVE.DAT");
  }
  alarm(0);
  SetFailureHook(nullptr);
}

// Bytes past the largest DOS file are past its end: a sparse file whose only
// section starts beyond them has no section.
TEST_F(TextInputTest, ReadsNoFurtherThanADosFileCanHold) {
  const fs::path path = dir_ / "ARCHIVE.DAT";
  std::ofstream(path, std::ios::binary) << "first\r\n";
  fs::resize_file(path, kLongestDosFile - 2);
  std::ofstream(path, std::ios::binary | std::ios::app) << "\r\n" << kMarker << "\r\n";
  TextInput file("ARCHIVE.DAT");
  EXPECT_FALSE(file.SkipPastLine(kMarker));
}

}  // namespace
}  // namespace skw
