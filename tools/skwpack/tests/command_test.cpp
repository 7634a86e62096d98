// The program itself: packing, extracting, listing and checking through its
// command line, as the build and the editors run it.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/skwpack/sources.h"
#include "tools/skwpack/tests/fixtures.h"

namespace skw::pack {
namespace {

namespace fs = std::filesystem;
using testing::Article;
using testing::TempDir;
using testing::WriteFile;

struct Outcome {
  // Stays -1 if the fork or the wait fails or a signal ends the program, so it cannot be mistaken
  // for an exit code, which is never negative.
  int status = -1;
  std::string out;
  std::string err;
};

// Runs skwpack with `args` (no shell in between), its output caught in files
// of `scratch`.
Outcome Skwpack(const std::vector<std::string>& args, const fs::path& scratch) {
  // With files the parent can simply wait and read afterwards. A pipe that nobody empties could
  // block the program once it is full.
  const fs::path outFile = scratch / "stdout";
  const fs::path errFile = scratch / "stderr";
  std::vector<char*> argv;
  std::string program = SKWPACK_PROGRAM;
  argv.push_back(program.data());
  // execv takes pointers to writable characters, so the arguments are copied. The vector is
  // complete before any pointer is taken and must not grow afterwards, or the pointers would
  // dangle.
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  // execv finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child leaves through _exit, which neither runs the test program's exit handlers nor
    // flushes its copied output buffers. 126 means that the output could not be redirected.
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    execv(argv[0], argv.data());
    // Reached only when execv fails, as it does not return otherwise. The tests expect 0, 1 or 2,
    // so 127 shows up as a failure.
    _exit(127);
  }
  Outcome run;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.out = ReadFile(outFile).value_or("");
  run.err = ReadFile(errFile).value_or("");
  // The scratch folder is often the one a test lists afterwards, so the captured output must not
  // stay in it.
  fs::remove(outFile);
  fs::remove(errFile);
  return run;
}

// Sorted because a directory has no fixed order. Folders are listed too, not just files.
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Packs `files` (in name order), extracts the archive and expects the
// extracted files to equal `expected` byte for byte, in the same order; then
// packs the extracted folder again and expects the same archive.
void ExpectRoundTrip(const std::string& packCommand,
                     const std::vector<std::pair<std::string, std::string>>& files,
                     const std::vector<std::string>& expected, const std::string& checkFlag) {
  // The ASSERT macros below return from this helper alone, so it must stay void, and a caller with
  // further steps would carry on after a failure.
  TempDir dir;
  for (const auto& [name, content] : files) WriteFile(dir.path() / "src" / name, content);
  const fs::path archive = dir.path() / "ARCHIVE.1";

  const Outcome pack = Skwpack({packCommand, (dir.path() / "src").string(), archive.string()}, dir.path());
  // The later steps need the archive, so a failed pack stops here. A failed check is only noted,
  // since extracting can still tell more.
  ASSERT_EQ(pack.status, 0) << pack.err;
  const Outcome check = Skwpack({"check", archive.string(), checkFlag}, dir.path());
  EXPECT_EQ(check.status, 0) << check.err;
  const Outcome extract = Skwpack({"extract", archive.string(), (dir.path() / "out").string()}, dir.path());
  ASSERT_EQ(extract.status, 0) << extract.err;

  const std::vector<std::string> names = FilesIn(dir.path() / "out");
  ASSERT_EQ(names.size(), expected.size());
  // Names and expectations are matched by position. That works for articles because their number
  // prefix keeps the packing order, and for screens because `expected` is given in name order.
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(ReadFile(dir.path() / "out" / names[i]), expected[i]);
  }

  const fs::path again = dir.path() / "AGAIN.1";
  ASSERT_EQ(Skwpack({packCommand, (dir.path() / "out").string(), again.string()}, dir.path()).status, 0);
  // The comment line names the archive; everything after it must match.
  const std::string first = ReadFile(archive).value_or("");
  const std::string second = ReadFile(again).value_or("");
  // Both parts start at the first LF, the end of the comment line. The comments differ because one
  // archive is called ARCHIVE.1 and the other AGAIN.1.
  EXPECT_EQ(first.substr(first.find('\n')), second.substr(second.find('\n')));
}

// The sources already have the form that ArticleSource writes, with LF ends and no byte order
// mark, so each must come back unchanged, trailing blank lines included. The rule of 80 dashes is
// the longest line an article may have. In the first text b and e are written as \x62 and \x65,
// because plain letters after \x9C would be read as more hex digits.
TEST(Command, ArticlesRoundTrip) {
  // clang-format off
  const std::vector<std::pair<std::string, std::string>> files = {
      {"01-rebirth.txt", Article("The Rebirth", "\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93 So. You thought we were dead.\n"
                                                "\n  Caf\xC3\xA9 \xC3\x9C\x62\x65r \xC2\xBD \xCF\x80 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n\n")},
      {"02-greets.txt", Article("Quotes & Greets", "")},
      {"03-news.txt", Article("Group News", std::string(80, '-') + "\n  last line, no blank after\n")},
  };
  // clang-format on
  std::vector<std::string> expected;
  for (const auto& [name, content] : files) expected.push_back(content);
  ExpectRoundTrip("pack-articles", files, expected, "--articles");
}

// Only LOGO.ANS carries a tail: 0x1A, a comment block, then the record. The extracted file must
// end where the picture does, while OPENER.ANS keeps its empty last line.
TEST(Command, ScreensRoundTripWithoutTheirSauce) {
  const std::string opener =
      "\x1B[0;1;33m\xDC\xDC\xDB\xDB\xDF\x1B[0m\r\n\x1B[44m  \xB0\xB1\xB2 SKARNWEAVE \xB2\xB1\xB0\r\n\r\n";
  const std::string logo = "\x1B[2J\x1B[5;10H\x1B[31m\xC9\xCD\xBB\r\n\x1B[0m\r\n";
  // The seven letters and 121 blanks make up the 128 bytes that StripSauce expects at the end of
  // the file.
  std::string sauce = "SAUCE00" + std::string(121, ' ');
  // Byte 104 holds the number of comment lines. Left as a blank it would read as 32, and the
  // one-line block below would not be found.
  sauce[104] = 1;
  const std::string comment = "COMNT" + std::string(64, 'c');
  const std::vector<std::pair<std::string, std::string>> files = {
      {"LOGO.ANS", logo + "\x1A" + comment + sauce},
      {"OPENER.ANS", opener},
  };
  ExpectRoundTrip("pack-screens", files, {logo, opener}, "--screens");
}

TEST(Command, ArchiveLayoutAndList) {
  TempDir dir;
  WriteFile(dir.path() / "src" / "01.txt", Article("Group News", "one\ntwo\n"));
  WriteFile(dir.path() / "src" / "02.txt", Article("Reviews", ""));
  const fs::path archive = dir.path() / "ARTICLES.2";
  ASSERT_EQ(Skwpack({"pack-articles", (dir.path() / "src").string(), archive.string()}, dir.path()).status,
            0);
  // The listing also shows that packing left no temporary file next to the archive.
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"ARTICLES.2", "src"}));
  EXPECT_EQ(ReadFile(archive),
            "Skarnweave archive ARTICLES.2 - packed by skwpack\r\n"
            "\xEFGroup News\r\n\" VUL/Skarnweave\",\" 01/28/95\"\r\none\r\ntwo\r\n\xEFGroup News\r\n"
            "\xEFReviews\r\n\" VUL/Skarnweave\",\" 01/28/95\"\r\n\xEFReviews\r\n");
  const Outcome list = Skwpack({"list", archive.string()}, dir.path());
  EXPECT_EQ(list.status, 0);
  // Each line is the name, a tab and the number of body lines; markers and header are not counted.
  EXPECT_EQ(list.out, "Group News\t2\nReviews\t0\n");
}

TEST(Command, RefusedPackLeavesTheOldArchiveAlone) {
  TempDir dir;
  WriteFile(dir.path() / "src" / "01.txt", Article("News", "fine\n" + std::string(81, 'x') + "\n"));
  WriteFile(dir.path() / "mag" / "ARTICLES.1", "old archive\r\n");
  const Outcome pack =
      Skwpack({"pack-articles", (dir.path() / "src").string(), (dir.path() / "mag" / "ARTICLES.1").string()},
              dir.path());
  EXPECT_EQ(pack.status, 1);
  EXPECT_NE(pack.err.find((dir.path() / "src" / "01.txt").string() + ":6: line is 81 characters long"),
            std::string::npos)
      << pack.err;
  EXPECT_EQ(ReadFile(dir.path() / "mag" / "ARTICLES.1"), "old archive\r\n");
  EXPECT_EQ(FilesIn(dir.path() / "mag"), std::vector<std::string>{"ARTICLES.1"});
}

TEST(Command, FailedWriteLeavesNoTemporaryFile) {
  TempDir dir;
  WriteFile(dir.path() / "src" / "01.txt", Article("News", "fine\n"));
  fs::create_directories(dir.path() / "mag" / "ARTICLES.1");  // rename cannot replace a folder
  const Outcome pack =
      Skwpack({"pack-articles", (dir.path() / "src").string(), (dir.path() / "mag" / "ARTICLES.1").string()},
              dir.path());
  EXPECT_EQ(pack.status, 1);
  EXPECT_NE(pack.err.find("cannot write"), std::string::npos) << pack.err;
  // The folder standing in the archive's place is the one name allowed here; another would be a
  // temporary file left behind.
  EXPECT_EQ(FilesIn(dir.path() / "mag"), std::vector<std::string>{"ARTICLES.1"});
}

// ReadFolder returns no sections and no problem for a missing folder, so packing succeeds and the
// result must pass the check as well.
TEST(Command, MissingSourceFolderGivesAnArchiveOfTheCommentOnly) {
  TempDir dir;
  const fs::path archive = dir.path() / "ANSI.2";
  const Outcome pack =
      Skwpack({"pack-screens", (dir.path() / "not-yet").string(), archive.string()}, dir.path());
  EXPECT_EQ(pack.status, 0) << pack.err;
  EXPECT_EQ(ReadFile(archive), "Skarnweave archive ANSI.2 - packed by skwpack\r\n");
  // Users other than the one who packed it must be able to read the archive.
  EXPECT_EQ(fs::status(archive).permissions() & fs::perms::others_read, fs::perms::others_read);
  EXPECT_EQ(Skwpack({"check", archive.string(), "--screens"}, dir.path()).status, 0);
}

TEST(Command, CheckAndExtractRefuse) {
  TempDir dir;
  const fs::path broken = dir.path() / "ARTICLES.4";
  WriteFile(broken, "comment\r\n\xEFNews\r\n\" VUL\",\" 01/28/95\"\r\ntext\r\n");
  const Outcome check = Skwpack({"check", broken.string()}, dir.path());
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.err.find(broken.string() + ":2: section 'News' has no closing marker line"),
            std::string::npos)
      << check.err;

  // A screen name is a file name on extraction: it may not lead out of the folder.
  const fs::path escaping = dir.path() / "ANSI.1";
  WriteFile(escaping, "comment\r\n\xEF../../EVIL\r\nx\r\n\xEF../../EVIL\r\n");
  const Outcome extract =
      Skwpack({"extract", escaping.string(), (dir.path() / "out" / "deep").string()}, dir.path());
  EXPECT_EQ(extract.status, 1);
  EXPECT_NE(extract.err.find("cannot be a file name"), std::string::npos) << extract.err;
  // From out/deep, the name ../../EVIL would land here, directly in the test's folder.
  EXPECT_FALSE(fs::exists(dir.path() / "EVIL.ANS"));
  // The name is refused before the target folder is created, so a failed extraction leaves nothing
  // behind.
  EXPECT_FALSE(fs::exists(dir.path() / "out"));

  // Status 2 stands for a command line that cannot be used, 1 for a command that was understood
  // but failed.
  EXPECT_EQ(Skwpack({"pack"}, dir.path()).status, 2);
  EXPECT_EQ(Skwpack({"check", broken.string(), "--everything"}, dir.path()).status, 2);
}

}  // namespace
}  // namespace skw::pack
