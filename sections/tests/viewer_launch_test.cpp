// The viewer launch, with this test program standing in for the viewer: the
// command line it gets, the copies it finds, and what is left afterwards.
#include "sections/viewer_launch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "disk/disk_os.h"
#include "screen/text_screen.h"
#include "sections/tests/dos_folders_test_support.h"
#include "sections/tests/stand_in_viewer.h"

namespace skw {
namespace {

using namespace sections_test;
namespace fs = std::filesystem;

// The stand-in viewer reads no section, so the archives need only differ.
const std::string kArchiveOne = "archive one as shipped";
// Neither text may hold a line end, since a recorded run is one line and contains the archive's
// text.
const std::string kArchiveTwo = "archive two as shipped";

// Gives a launch its shipped viewer and archives in the magazine folder, and an extra open
// descriptor that the viewer must not inherit.
class ViewerLaunchTest : public DosFoldersTest {
 protected:
  void SetUp() override {
    DosFoldersTest::SetUp();
    viewer_.emplace(magazine_, root_ / "record");
    WriteBytes(magazine_ / "ANSI.1", kArchiveOne);
    WriteBytes(magazine_ / "ANSI.2", kArchiveTwo);
    // A descriptor our own caller might have left open: not the viewer's.
    straggler_ = ::open("/dev/null", O_RDONLY);
  }
  void TearDown() override {
    ::close(straggler_);
    // Clears the record variable, then lets the base remove the folders the record and the shipped
    // viewer lie in.
    viewer_.reset();
    DosFoldersTest::TearDown();
  }
  std::vector<std::string> Runs() const { return viewer_->Runs(); }
  // Fills in the working directory as the expected current directory and descriptors 0 to 3, so a
  // straggler passed on to the viewer fails the comparison.
  std::string Run(const std::string& args, const std::string& archive) const {
    return StandInViewer::Run(args, work_, archive);
  }

  std::optional<StandInViewer> viewer_;
  int straggler_ = -1;
};

TEST(ViewerCommand, EndsInTheModeLetterOfTheLineCount) {
  const struct {
    // 25 gives A and 50 gives B; for 0 and 43 the command ends after the section, without a
    // trailing space.
    int lines;
    const char* command;
  } cases[] = {
      {25, "SKWTYPE OPENER A"}, {50, "SKWTYPE OPENER B"}, {0, "SKWTYPE OPENER"}, {43, "SKWTYPE OPENER"}};
  for (const auto& c : cases) EXPECT_EQ(ViewerCommand("OPENER", c.lines), c.command) << c.lines;
}

TEST_F(ViewerLaunchTest, RunsTheViewerOnItsOwnCopiesAndRemovesThem) {
  const struct {
    const char* section;
    int lines;
    const char* archive;
    std::string run;
  } cases[] = {
      {"OPENER", 25, "1", Run("OPENER A", kArchiveOne)},
      {"AW-01", 50, "2", Run("AW-01 B", kArchiveTwo)},
      {"AW-12", 25, "2", Run("AW-12 A", kArchiveTwo)},
  };
  // Taken before the first launch, so that a launch which rewrote the shipped archive with the
  // same bytes would still be noticed.
  const auto shippedTime = fs::last_write_time(magazine_ / "ANSI.1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    viewer_->Forget();
    LaunchViewer(c.section, c.lines, c.archive);
    EXPECT_EQ(Runs(), std::vector<std::string>{c.run});
    EXPECT_TRUE(fs::is_empty(work_)) << "a working copy is left";
    EXPECT_EQ(Entries(magazine_), (std::vector<std::string>{"ANSI.1", "ANSI.2", "SKW1.DAT"}));
    EXPECT_EQ(ReadBytes(magazine_ / "ANSI.1"), kArchiveOne);
    EXPECT_EQ(ReadBytes(magazine_ / "ANSI.2"), kArchiveTwo);
    EXPECT_EQ(fs::last_write_time(magazine_ / "ANSI.1"), shippedTime);
    // The reader's own directory must stay untouched, as the copies belong in the working
    // directory.
    EXPECT_TRUE(fs::is_empty(current_));
  }
}

TEST_F(ViewerLaunchTest, TwoLaunchesInARowEachUseTheirOwnCopies) {
  LaunchViewer("OPENER", 25, "1");
  LaunchViewer("AW-01", 50, "2");
  // The record is not cleared between the launches, so this checks their order too, and that the
  // second did not find the first one's ANSI.DAT.
  EXPECT_EQ(Runs(), (std::vector<std::string>{Run("OPENER A", kArchiveOne), Run("AW-01 B", kArchiveTwo)}));
  EXPECT_TRUE(fs::is_empty(work_));
}

// At namespace scope because the recording function below captures nothing.
std::vector<std::string> gOpened;

TEST_F(ViewerLaunchTest, CopiesOnlyTheChosenArchive) {
  DiskOs recording = HostDiskOs();
  // Notes the name and passes the call on to the host, so the launch still works on real files;
  // the other operations stay the host's own.
  recording.open = [](const char* path, int flags, mode_t mode) {
    gOpened.push_back(fs::path(path).filename().string());
    return HostDiskOs().open(path, flags, mode);
  };
  const struct {
    const char* archive;
    // For both copies the source is opened before the target, and the viewer comes before the
    // archive. The exact list also shows that the other archive is not opened.
    std::vector<std::string> opened;
  } cases[] = {
      {"1", {"SKW1.DAT", "SKWTYPE.EXE", "ANSI.1", "ANSI.DAT"}},
      {"2", {"SKW1.DAT", "SKWTYPE.EXE", "ANSI.2", "ANSI.DAT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    gOpened.clear();
    {
      // The block ends the scope right after the launch, before the result is compared.
      ScopedDiskOs scope(recording);
      LaunchViewer("OPENER", 25, c.archive);
    }
    EXPECT_EQ(gOpened, c.opened);
  }
}

// As DOS did: the missing copy is only noticed when it cannot be deleted.
TEST_F(ViewerLaunchTest, EndsWithFileNotFoundWhenTheViewerIsMissing) {
  fs::remove(magazine_ / "SKW1.DAT");
  // Starts from an empty screen, so that the messages looked for below must come from this launch.
  TextScreen().ClearScreen();
  EXPECT_EXIT(LaunchViewer("OPENER", 25, "1"), testing::ExitedWithCode(1), "");
  EXPECT_TRUE(Runs().empty()) << "nothing ran";
  // The child of the death test drew on this same adapter.
  EXPECT_TRUE(ScreenShows("Bad command or file name"));
  EXPECT_TRUE(ScreenShows("File not found"));
  EXPECT_FALSE(fs::exists(work_ / "SKWTYPE.EXE"));
}

TEST_F(ViewerLaunchTest, EndsWithFileNotFoundWhenTheArchiveIsMissing) {
  fs::remove(magazine_ / "ANSI.2");
  TextScreen().ClearScreen();
  EXPECT_EXIT(LaunchViewer("AW-01", 25, "2"), testing::ExitedWithCode(1), "");
  EXPECT_EQ(Runs(), std::vector<std::string>{Run("AW-01 A", "<none>")});
  EXPECT_TRUE(fs::is_empty(work_)) << "the viewer's copy was deleted first";
  EXPECT_TRUE(ScreenShows("File not found"));
}

// Shared between the arranging functions, which capture nothing, and the launch that uses it.
DiskOs gLaunchOs;

// A copy that cannot be made whole ends the program at once with its DOS
// message: the viewer never runs on a blank or half copy.
TEST_F(ViewerLaunchTest, EndsWithTheDosMessageOfACopyThatCannotBeMadeWhole) {
  const struct {
    const char* what;
    // Called in the death test's child: changes to gLaunchOs end with that child, but changes to
    // the magazine folder stay for the cases after it.
    void (*arrange)(const fs::path& magazine);
    const char* message;
  } cases[] = {
      {"the archive is a directory",
       [](const fs::path& m) {
         // Removes whatever stands under the name; this also works in the next case, where it is
         // the empty directory left by this one.
         fs::remove(m / "ANSI.1");
         fs::create_directory(m / "ANSI.1");
       },
       "Path/File access error"},
      {"the archive is a FIFO",
       [](const fs::path& m) {
         fs::remove(m / "ANSI.1");
         // Opening a FIFO for reading normally blocks until a writer comes, and none does here.
         mkfifo((m / "ANSI.1").c_str(), 0644);
       },
       "Path/File access error"},
      {"the archive is a device",
       [](const fs::path& m) {
         fs::remove(m / "ANSI.1");
         // /dev/zero has no end, so a copy that read until the end of the file would not finish.
         fs::create_symlink("/dev/zero", m / "ANSI.1");
       },
       "Path/File access error"},
      {"the viewer cannot be read",
       [](const fs::path&) {
         gLaunchOs.open = [](const char* path, int flags, mode_t mode) {
           // The comma sets errno first and then returns -1, as a failing open does.
           if (fs::path(path).filename() == "SKW1.DAT") return errno = EACCES, -1;
           return HostDiskOs().open(path, flags, mode);
         };
       },
       "Path/File access error"},
      {"the working directory is full from the first byte",
       [](const fs::path&) {
         // The viewer is copied first, so its first write already fails and the archive's turn
         // does not come.
         gLaunchOs.write = [](int, const void*, size_t) -> ssize_t { return errno = ENOSPC, -1; };
       },
       "Disk full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    viewer_->Forget();
    TextScreen().ClearScreen();
    gLaunchOs = HostDiskOs();
    // The child sets its own alarm because fork does not hand on the one from SetUp.
    EXPECT_EXIT(
        {
          // A copy that waits for ever must not hold up the run.
          alarm(kTestSeconds);
          c.arrange(magazine_);
          ScopedDiskOs scope(gLaunchOs);
          LaunchViewer("OPENER", 25, "1");
        },
        testing::ExitedWithCode(1), "");
    EXPECT_TRUE(Runs().empty()) << "the viewer ran";
    EXPECT_TRUE(ScreenShows(c.message));
  }
}

}  // namespace
}  // namespace skw
