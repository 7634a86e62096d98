// Screen images on disk: TEMP.SCN and TEMP2.SCN are made anew each time, and
// every file that cannot be written or read back ends the program with the
// DOS message at the cursor, never with a half-loaded screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/dos_path.h"
#include "platform/screen_image.h"
#include "screen/text_screen.h"

namespace skw {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file, so the callers
// check size or content afterwards.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Rows count from 1, as the cursor does, and each cell is a character byte followed by an
// attribute byte. Row 9 therefore starts at byte 8 * 80 * 2 = 1280, the same place as the `8 *
// 160` used below.
std::string RowText(int row, int length) {
  std::string text;
  for (int c = 0; c < length; ++c) text += static_cast<char>(TheAdapter().video[((row - 1) * 80 + c) * 2]);
  return text;
}

// Builds a file by hand, apart from the code under test: the mark, then three words with the low
// byte first, so B800h is stored as 00 B8. `length` is written as given and never compared with
// `data`, which lets a test promise 4000 bytes and deliver 1000.
std::string Image(std::uint16_t segment, std::uint16_t offset, std::uint16_t length,
                  const std::string& data) {
  std::string bytes = {'\xFD',
                       static_cast<char>(segment),
                       static_cast<char>(segment >> 8),
                       static_cast<char>(offset),
                       static_cast<char>(offset >> 8),
                       static_cast<char>(length),
                       static_cast<char>(length >> 8)};
  return bytes + data;
}

class ScreenImageFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/skw-scn-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    SetDosFolder(DosFolder::Current, dir_.string());
    bios::SetMode(bios::kColourText);
    // Fills the character bytes of 25 rows with one letter a row, 'a' in row 1 to 'y' in row 25
    // (3840 / 160 = 24). The attribute bytes are left as SetMode set them.
    for (int i = 0; i < 4000; i += 2) TheAdapter().video[i] = 'a' + i / 160 % 26;
  }
  void TearDown() override {
    SetDosFolder(DosFolder::Current, "");
    // Both calls take an error code so that a folder already gone or locked does not throw out of
    // the teardown. Permissions come first because a folder without owner rights could not be
    // emptied.
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// Whatever held the name before, the image is a new file of its own; an
// earlier file is replaced, a file reached through a link stays untouched.
TEST_F(ScreenImageFileTest, SavingMakesTheFileAnewWhateverHeldTheName) {
  const fs::path image = dir_ / "TEMP.SCN";
  const fs::path other = dir_ / "OTHER";
  const struct {
    const char* what;
    void (*plant)(const fs::path& image, const fs::path& other);
  } cases[] = {
      {"nothing", [](const fs::path&, const fs::path&) {}},
      {"a longer file", [](const fs::path& i, const fs::path&) { WriteBytes(i, std::string(9000, 'x')); }},
      {"a link to another file",
       [](const fs::path& i, const fs::path& o) {
         WriteBytes(o, "not the screen");
         fs::create_symlink(o, i);
       }},
      {"a hard link to another file",
       [](const fs::path& i, const fs::path& o) {
         WriteBytes(o, "not the screen");
         fs::create_hard_link(o, i);
       }},
      {"a link to nowhere", [](const fs::path& i, const fs::path& o) { fs::create_symlink(o, i); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // remove deletes a link itself and not its target, so both names have to be cleared before the
    // next case plants its own.
    fs::remove(image);
    fs::remove(other);
    c.plant(image, other);
    SaveScreenImage("TEMP.SCN", 0xB800, 0, 5000);
    // symlink_status does not follow links, so a link still standing at the name fails here even
    // if its target is a regular file. The link count then catches an image written into a file
    // that still shares its other name.
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(image)));
    EXPECT_EQ(fs::hard_link_count(image), 1u);
    const std::string bytes = ReadBytes(image);
    // Seven header bytes and 5000 of data. After the 9000-byte case, a larger size would mean that
    // the old file's tail survived.
    ASSERT_EQ(bytes.size(), 5007u);
    EXPECT_EQ(bytes.substr(0, 7), Image(0xB800, 0, 5000, ""));
    EXPECT_EQ(std::memcmp(bytes.data() + 7, TheAdapter().video, 5000), 0);
    // For the link to nowhere, this file exists only if the save wrote through the link, and the
    // comparison then fails on its content.
    if (fs::exists(other)) {
      EXPECT_EQ(ReadBytes(other), "not the screen");
    }
  }
}

// Mounts a file system of its own over `dir` in a mount namespace of this
// process alone; false where that is not allowed.
bool MountPrivateDisk(const fs::path& dir, unsigned long flags, const char* options) {
  // The order matters: the process first leaves the shared mount namespace, then stops mounts from
  // spreading to others, and only then mounts. A failed step skips those after it, so without the
  // right to unshare nothing is mounted.
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", dir.c_str(), "tmpfs", flags, options) == 0;
}

// Each case runs in a child, since the error ends the program; the child
// draws on this same adapter, so its last screen can be read here.
TEST_F(ScreenImageFileTest, AnImageThatCannotBeWrittenEndsWithTheDosMessage) {
  // Has to differ from the two other exits of the child: 0 when the save returned, and 1 when it
  // ended with an error.
  constexpr int kCannotArrange = 7;
  const struct {
    const char* what;
    bool (*arrange)(const fs::path& dir);
    const char* message;
  } cases[] = {
      {"a directory of that name", [](const fs::path& d) { return fs::create_directory(d / "TEMP.SCN"); },
       "Path/File access error"},
      {"a full disk", [](const fs::path& d) { return MountPrivateDisk(d, 0, "size=4k"); }, "Disk full"},
      {"a read-only disk", [](const fs::path& d) { return MountPrivateDisk(d, MS_RDONLY, "size=64k"); },
       "Path/File access error"},
      {"the file size limit",
       [](const fs::path&) {
         // By default this signal kills the process at the limit. Ignored, it lets the write fail
         // with an error that the save can report. The limit binds the child alone, and 4096 bytes
         // is well short of the 32768 being saved.
         signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{4096, 4096};
         return setrlimit(RLIMIT_FSIZE, &limit) == 0;
       },
       "Disk full"},
      {"a folder that is gone", [](const fs::path& d) { return fs::remove(d); }, "Path not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Blanks row 9, where the child puts its cursor, so that the message of an earlier case cannot
    // pass for this one's.
    std::memset(TheAdapter().video + 8 * 160, ' ', 160);
    bool arranged = true;
    EXPECT_EXIT(
        {
          if (!c.arrange(dir_)) std::_Exit(kCannotArrange);
          TextScreen screen;
          screen.SetCursor(9, 1);
          // A full disk takes the first blocks: the whole image must not fit.
          SaveScreenImage("TEMP.SCN", 0xB800, 0, 0x8000);
          std::_Exit(0);
        },
        [&](int status) {
          // Runs in the parent, which is how `arranged` gets out of the death test. Exit 7 is
          // accepted here and the case skipped below; otherwise only exit 1 passes, so a child
          // killed by a signal fails.
          arranged = !(WIFEXITED(status) && WEXITSTATUS(status) == kCannotArrange);
          return !arranged || (WIFEXITED(status) && WEXITSTATUS(status) == 1);
        },
        "");
    if (!arranged) {
      std::printf("(%s cannot be arranged here)\n", c.what);
      continue;
    }
    EXPECT_EQ(RowText(9, static_cast<int>(std::strlen(c.message))), c.message);
    // The child's mounts end with it, but what it did to the real folder stays. One case removes
    // the folder itself, so it is made again for whatever follows.
    if (fs::exists(dir_)) fs::remove_all(dir_ / "TEMP.SCN");
    fs::create_directories(dir_);
  }
}

enum class Holder { Nothing, File, Directory, Fifo };

// Each case fails at a different point: opening, reading the header, reading the data, or placing
// it in memory. In the last one, 32 bytes from 7FF0h would run to 8010h.
TEST_F(ScreenImageFileTest, ABadImageEndsTheProgramBeforeAnyByteLoads) {
  const struct {
    const char* what;
    Holder holder;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"no file at all", Holder::Nothing, "", "File not found"},
      {"a directory", Holder::Directory, "", "Path/File access error"},
      {"a FIFO, which would wait for a writer", Holder::Fifo, "", "Path/File access error"},
      {"a short header", Holder::File, "\xFD\x00\xB8\x00", "Input past end of file"},
      {"short data", Holder::File, Image(0xB800, 0, 4000, std::string(1000, 'Z')), "Input past end of file"},
      {"no video memory at the segment", Holder::File, Image(0xA000, 0, 16, std::string(16, 'Z')),
       "Illegal function call"},
      {"data past the end of video memory", Holder::File, Image(0xB800, 0x7FF0, 32, std::string(32, 'Z')),
       "Illegal function call"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all copes with every kind of holder, a directory or nothing at all included.
    fs::remove_all(dir_ / "TEMP.SCN");
    if (c.holder == Holder::File) WriteBytes(dir_ / "TEMP.SCN", c.bytes);
    if (c.holder == Holder::Directory) fs::create_directory(dir_ / "TEMP.SCN");
    if (c.holder == Holder::Fifo) mkfifo((dir_ / "TEMP.SCN").c_str(), 0644);
    std::memset(TheAdapter().video + 8 * 160, ' ', 160);
    // Takes rows 1 to 8 only, since the message is drawn on row 9 and would change a longer copy.
    const std::string before(reinterpret_cast<const char*>(TheAdapter().video), 8 * 160);
    // Only exit 1 passes: a load that returns exits with 0, and one still waiting when the alarm
    // goes off is killed by the signal.
    EXPECT_EXIT(
        {
          alarm(10);  // an open that waits must not hold up the run
          TextScreen screen;
          screen.SetCursor(9, 1);
          LoadScreenImage("TEMP.SCN");
          std::_Exit(0);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(RowText(9, static_cast<int>(std::strlen(c.message))), c.message);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(TheAdapter().video), 8 * 160), before)
        << "bytes of a bad image reached the screen";
  }
}

// The offset 8000h is accepted because no byte is to be placed there. The load runs in the test
// process itself and has to return, and the whole video memory is compared.
TEST_F(ScreenImageFileTest, AnImageOfNoBytesLoadsNothing) {
  const std::string before(reinterpret_cast<const char*>(TheAdapter().video), kVideoBytes);
  WriteBytes(dir_ / "TEMP.SCN", Image(0xB800, 0x8000, 0, ""));
  LoadScreenImage("TEMP.SCN");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(TheAdapter().video), kVideoBytes), before);
}

// The screen file's one rule, which its writer and every reader share: the
// mark, 25 or 50 rows at B800h:0, and exactly those bytes after the header.
TEST(ScreenFileRuleTest, TakesWholeScreensOnly) {
  // `bytes` is independent of the length in the header, which is how the short and long files are
  // made. The mark goes in last because copying the header overwrites the first byte.
  auto file = [](ScreenImageHeader h, std::size_t bytes, std::uint8_t mark = kScreenImageMark) {
    std::string text(kScreenImageHeaderBytes + bytes, ' ');
    const auto header = EncodeScreenImageHeader(h);
    std::memcpy(text.data(), header.data(), header.size());
    text[0] = static_cast<char>(mark);
    return text;
  };
  struct Case {
    const char* what;
    std::string bytes;
    ScreenFileFault fault;
    int rows;
  } cases[] = {
      {"25 rows", file(ScreenFileHeader(25), 4000), ScreenFileFault::kNone, 25},
      {"50 rows", file(ScreenFileHeader(50), 8000), ScreenFileFault::kNone, 50},
      {"no mark", file(ScreenFileHeader(25), 4000, 0xFE), ScreenFileFault::kNotAScreen, 0},
      {"the mono segment", file({kMonoSegment, 0, 4000}, 4000), ScreenFileFault::kNotAScreen, 0},
      {"an offset", file({kColourSegment, 160, 4000}, 4000), ScreenFileFault::kNotAScreen, 0},
      {"30 rows", file(ScreenFileHeader(30), 4800), ScreenFileFault::kNotAScreen, 0},
      {"a short header", std::string("\xFD\x00\xB8", 3), ScreenFileFault::kNotAScreen, 0},
      {"short", file(ScreenFileHeader(25), 3999), ScreenFileFault::kWrongSize, 25},
      {"long", file(ScreenFileHeader(25), 4001), ScreenFileFault::kWrongSize, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int rows = 0;
    EXPECT_EQ(CheckScreenFile(c.bytes, c.bytes.size(), rows), c.fault);
    // A file of the wrong size still reports the rows its header names, so 3999 bytes under a
    // 25-row header give 25. For a file that is no screen, the row count is not checked.
    if (c.fault != ScreenFileFault::kNotAScreen) {
      EXPECT_EQ(rows, c.rows);
    }
  }
  // A reader that took only the first bytes of a longer file still knows it
  // is too long.
  const std::string head = file(ScreenFileHeader(25), 4000);
  int rows = 0;
  EXPECT_EQ(CheckScreenFile(head, std::uint64_t{1} << 31, rows), ScreenFileFault::kWrongSize);
}

}  // namespace
}  // namespace skw
