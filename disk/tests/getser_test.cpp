// The information routines: serial number, label and free space of drive C:.
#include "disk/getser.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "disk/disk_os.h"

namespace skw {
namespace {

// A drive C: made up by the test. Opening or writing anything fails the test:
// the information routines must never write to the drive.
struct FakeDrive {
  // When false, the probe fails before it touches its outputs, so uuid and label below are not
  // delivered at all.
  bool probes = true;
  std::string uuid;
  std::string label;
  bool statFails = false;
  // Copied out whole by the fake statFs. It starts zeroed, so a test sets just the fields it
  // needs.
  struct statvfs fs {};
  // Paths passed to statFs and probeFs, in call order and including calls that fail. Nothing but
  // the test empties it.
  std::vector<std::string> paths;
};

// The lambdas below capture nothing and reach the drive through this pointer, so the fake calls
// may run only while a FakeDriveTest object exists.
FakeDrive* gDrive = nullptr;

// Starts from the host's table and replaces four entries; the entries not assigned here stay the
// host's own.
DiskOs FakeDriveOs() {
  DiskOs os = HostDiskOs();
  os.statFs = [](const char* path, struct statvfs* out) {
    gDrive->paths.emplace_back(path);
    if (gDrive->statFails) {
      errno = EIO;
      return -1;
    }
    *out = gDrive->fs;
    return 0;
  };
  os.probeFs = [](const char* path, std::string& uuid, std::string& label) {
    gDrive->paths.emplace_back(path);
    if (!gDrive->probes) return false;
    uuid = gDrive->uuid;
    label = gDrive->label;
    return true;
  };
  // ADD_FAILURE records the failure without leaving the function, which a fatal assertion could
  // not do here because the lambda returns a value. The -1 and errno then let the routine under
  // test carry on as after a refused open.
  os.open = [](const char* path, int, mode_t) {
    ADD_FAILURE() << "an information routine opened " << path;
    errno = EACCES;
    return -1;
  };
  os.write = [](int, const void*, size_t) -> ssize_t {
    ADD_FAILURE() << "an information routine wrote";
    errno = EBADF;
    return -1;
  };
  return os;
}

class FakeDriveTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: drive_, then os_, then scope_. scope_ is given os_, so
  // os_ has to stay declared before it; on destruction scope_ goes first.
  FakeDriveTest() : os_(FakeDriveOs()), scope_(os_) {
    gDrive = &drive_;
    // A value inherited from the shell would change the path that drive C: stands for.
    unsetenv("SKW_DRIVE_C");
  }
  ~FakeDriveTest() override { gDrive = nullptr; }

  FakeDrive drive_;

 private:
  DiskOs os_;
  ScopedDiskOs scope_;
};

// --- Serial number ---------------------------------------------------------

TEST(FormatVolumeSerial, EightDigitsWithLeadingZerosInTwoGroups) {
  // The number is padded to eight digits before it is split: 0xABC becomes 00000ABC and then
  // 0000-0ABC.
  const struct {
    std::uint32_t serial;
    const char* text;
  } cases[] = {
      {0x1A2B003C, "1A2B-003C"}, {0, "0000-0000"},          {0xABC, "0000-0ABC"},
      {0x00010000, "0001-0000"}, {0xFFFFFFFF, "FFFF-FFFF"}, {0xDEADBEEF, "DEAD-BEEF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatVolumeSerial(c.serial), c.text) << std::hex << c.serial;
}

// Hyphens do not count towards the eight digits, so "1A2B-003C" is long enough while "1234567" is
// one short. A character that is neither a hyphen nor a hex digit within the first eight ends the
// search without a serial, as the first z of "1a2b00zz" does.
TEST(SerialFromUuid, FirstEightHexDigitsHyphensSkipped) {
  const struct {
    const char* uuid;
    bool found;
    std::uint32_t serial;
  } cases[] = {
      {"1a2b003c-5d6e-4f70-8192-a3b4c5d6e7f8", true, 0x1A2B003C},  // ext4, xfs
      {"1A2B-003C", true, 0x1A2B003C},                             // FAT: the DOS serial itself
      {"1A2B003C4D5E6F70", true, 0x1A2B003C},                      // NTFS
      {"0000abcd-0000-0000-0000-000000000000", true, 0x0000ABCD},
      {"12345678", true, 0x12345678},
      {"1234567", false, 0},
      {"", false, 0},
      {"1a2b00zz-5d6e", false, 0},
  };
  for (const auto& c : cases) {
    std::uint32_t serial = 0;
    EXPECT_EQ(SerialFromUuid(c.uuid, serial), c.found) << c.uuid;
    // On failure just the return value is pinned; what serial then holds is left open.
    if (c.found) {
      EXPECT_EQ(serial, c.serial) << c.uuid;
    }
  }
}

TEST_F(FakeDriveTest, SerialComesFromTheUuidElseTheFileSystemId) {
  const struct {
    bool probes;
    const char* uuid;
    bool statFails;
    // Only the low 32 bits count: 0x1234567800ABCDEF gives 00AB-CDEF. Where unsigned long has 32
    // bits the cast drops the same upper half, so the expected text holds there too. The rows with
    // a usable UUID carry 0x99999999, so taking the id by mistake would show as 9999-9999.
    unsigned long fsid;
    const char* text;
  } cases[] = {
      {true, "1a2b003c-5d6e-4f70-8192-a3b4c5d6e7f8", false, 0x99999999, "1A2B-003C"},
      {true, "1A2B-003C", false, 0x99999999, "1A2B-003C"},
      {true, "00000abc-0000-4000-8000-000000000000", false, 0x99999999, "0000-0ABC"},
      {true, "", false, 0x00C0FFEE, "00C0-FFEE"},  // a file system without UUID
      {true, "abc", false, 0x00C0FFEE, "00C0-FFEE"},
      {false, "", false, 0x00C0FFEE, "00C0-FFEE"},  // overlay: no device to probe
      {false, "", false, static_cast<unsigned long>(0x1234567800ABCDEFull), "00AB-CDEF"},
      {false, "", true, 0, "0000-0000"},  // nothing can be read
  };
  // One drive_ serves all the rows, so each round sets every field that the serial depends on.
  for (const auto& c : cases) {
    drive_.probes = c.probes;
    drive_.uuid = c.uuid;
    drive_.statFails = c.statFails;
    drive_.fs.f_fsid = c.fsid;
    EXPECT_EQ(GetVolumeSerial("C:"), c.text) << c.uuid << " fsid " << std::hex << c.fsid;
  }
}

TEST_F(FakeDriveTest, SerialOfEachDriveText) {
  drive_.uuid = "1a2b003c-5d6e-4f70-8192-a3b4c5d6e7f8";
  // An empty text and "@" both select C:. "@" is the character just before "A", so counting
  // letters from A = 1 makes it 0, and drive number 0 also selects C: in the second table.
  const struct {
    const char* drive;
    const char* text;
  } cases[] = {
      {"C:", "1A2B-003C"}, {"C", "1A2B-003C"},  {"c:", "1A2B-003C"}, {"", "1A2B-003C"},
      {"@", "1A2B-003C"},  {"A:", "0000-0000"}, {"d", "0000-0000"},  {"Z:", "0000-0000"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetVolumeSerial(c.drive), c.text) << '"' << c.drive << '"';

  // Here the drive is a number, with 3 for C:. Numbers that select another drive, or none, give
  // serial 0 instead of an error.
  const struct {
    std::int16_t drive;
    std::int32_t serial;
  } numbers[] = {{0, 0x1A2B003C}, {3, 0x1A2B003C}, {1, 0}, {2, 0}, {4, 0}, {-1, 0}};
  for (const auto& n : numbers) EXPECT_EQ(GetMediaSerial(n.drive), n.serial) << n.drive;
}

TEST(GetDosVersion, ReportsSevenTenSoTheSerialIsShown) {
  std::int16_t major = 0;
  std::int16_t minor = 0;
  GetDosVersion(major, minor);
  EXPECT_EQ(major, 7);
  EXPECT_EQ(minor, 10);
}

// --- Volume label ----------------------------------------------------------

TEST(DosLabelEntry, UpperCaseElevenCharactersDotAfterTheEighth) {
  // The order of steps matters: "ABCDEFGH   X" is first cut to 11 characters, which drops the X,
  // and then loses its trailing blanks, so no dot is added. Characters without a PC equivalent
  // become one underscore per UTF-8 byte, hence three for the euro sign. In new rows, a hex escape
  // swallows any hex digits that follow it, so the next letter must not be a to f.
  const struct {
    const char* label;
    const char* entry;
  } cases[] = {
      {"ABCDEFGHIJ", "ABCDEFGH.IJ"},
      {"work", "WORK"},
      {"ABCDEFGH", "ABCDEFGH"},
      {"abcdefghi", "ABCDEFGH.I"},
      {"ABCDEFGHIJK", "ABCDEFGH.IJK"},
      {"skarnweave-disk1", "SKARNWEA.VE-"},  // ext4 allows 16 characters; DOS keeps 11
      {"DATA   ", "DATA"},                   // DOS pads labels with blanks
      {"ABCDEFGH   X", "ABCDEFGH"},
      {"\xc3\x84rger", "\x8eRGER"},  // UTF-8 "Ärger": code page 437 has the letter
      {"bad\x01x", "BAD_X"},
      {"\xe2\x82\xac", "___"},  // a euro sign: no such character on the PC
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DosLabelEntry(c.label), c.entry) << c.label;
}

// Twelve characters read less the skipped dot make at most 11 in the buffer, so a buffer under 11
// is refused outright. "ABCDEFGH.IJ" yields ten characters, yet a buffer of ten gets error -1,
// length 0 and no write.
TEST(CopyLabelEntry, SkipsTheNinthCharacterReadsTwelveAtMost) {
  const struct {
    const char* entry;
    std::size_t bufferSize;
    const char* buffer;
    std::int16_t length;
    std::int16_t error;
  } cases[] = {
      {"ABCDEFGH.IJ", 11, "ABCDEFGHIJ*", 10, 0},
      {"ABCDEFGH.IJK", 11, "ABCDEFGHIJK", 11, 0},
      {"ABCDEFGH.IJKLM", 11, "ABCDEFGHIJK", 11, 0},  // longer than DOS gives: cut at 12 read
      {"AB", 11, "AB*********", 2, 0},
      {"ABCDEFGH", 11, "ABCDEFGH***", 8, 0},
      {"ABCDEFGH.IJ", 16, "ABCDEFGHIJ******", 10, 0},
      {"ABCDEFGH.IJ", 10, "**********", 0, -1},
      {"AB", 0, "", 0, -1},
  };
  for (const auto& c : cases) {
    // The asterisks show which positions were not written: the copy neither pads the rest of the
    // buffer nor resizes it.
    std::string buffer(c.bufferSize, '*');
    // 99 is not an expected result, so an output that the call forgets to set fails the
    // comparison.
    std::int16_t length = 99;
    std::int16_t error = 99;
    CopyLabelEntry(c.entry, buffer, length, error);
    EXPECT_EQ(buffer, c.buffer) << c.entry << " into " << c.bufferSize;
    EXPECT_EQ(length, c.length) << c.entry << " into " << c.bufferSize;
    EXPECT_EQ(error, c.error) << c.entry << " into " << c.bufferSize;
  }
}

// Three failures are told apart: 18 when C: yields no label, 15 when the text selects another
// drive, and -1 when the buffer is under 11 characters. All three leave the buffer as it was and
// set the length to 0. A label of blanks counts as none, because trimming leaves nothing.
TEST_F(FakeDriveTest, LabelOfDriveC) {
  const struct {
    const char* drive;
    bool probes;
    const char* label;
    std::size_t bufferSize;
    const char* buffer;
    std::int16_t length;
    std::int16_t error;
  } cases[] = {
      {"C:", true, "ABCDEFGHIJ", 11, "ABCDEFGHIJ*", 10, 0},
      {"C:", true, "skarnweave", 11, "SKARNWEAVE*", 10, 0},
      {"c", true, "Work", 11, "WORK*******", 4, 0},
      {"", true, "Work", 11, "WORK*******", 4, 0},
      {"@", true, "Work", 11, "WORK*******", 4, 0},
      {"C:", true, "skarnweave-disk1", 11, "SKARNWEAVE-", 11, 0},
      {"C:", true, "Work", 20, "WORK****************", 4, 0},
      {"C:", true, "", 11, "***********", 0, 18},  // no label
      {"C:", true, "   ", 11, "***********", 0, 18},
      {"C:", false, "", 11, "***********", 0, 18},  // cannot be probed
      {"C:", true, "ABCDEFGHIJ", 10, "**********", 0, -1},
      {"A:", true, "Work", 11, "***********", 0, 15},  // no such drive
      {"D", true, "Work", 11, "***********", 0, 15},
      {"1", true, "Work", 11, "***********", 0, 15},
  };
  for (const auto& c : cases) {
    drive_.probes = c.probes;
    drive_.label = c.label;
    std::string buffer(c.bufferSize, '*');
    std::int16_t length = 99;
    std::int16_t error = 99;
    GetVolumeLabel(c.drive, buffer, length, error);
    const std::string what = std::string(c.drive) + " labelled \"" + c.label + "\"";
    EXPECT_EQ(buffer, c.buffer) << what;
    EXPECT_EQ(length, c.length) << what;
    EXPECT_EQ(error, c.error) << what;
  }
}

// --- Free space ------------------------------------------------------------

TEST_F(FakeDriveTest, FreeSpaceAsDosReportsIt) {
  // Multiplied by a block size this no longer fits in 64 bits; the expected figures are the upper
  // limits, not a wrapped product.
  constexpr std::uint64_t kNoLimit = UINT64_MAX;
  // Sectors per cluster is the smallest power of two, up to 64, that brings the total to 65535
  // clusters or fewer. 100 MiB is 204800 sectors: 2 per cluster would give 102400, so 4 are used,
  // giving 51200. 2 GiB still gives 65536 clusters at 64, so the total is held at 65535. Free
  // clusters round down, as 3 free sectors at 2 per cluster make 1, and never exceed the total.
  const struct {
    const char* what;
    unsigned long frsize;
    unsigned long bsize;
    std::uint64_t blocks;
    std::uint64_t available;
    std::int16_t sectorsPerCluster;
    std::int32_t totalClusters;
    std::int32_t availableClusters;
    std::int32_t freeBytes;
  } cases[] = {
      {"16 TiB, half free", 4096, 4096, 1ull << 32, 1ull << 31, 64, 65535, 65535, 2147450880},
      {"2 GiB, half free", 4096, 4096, 1ull << 19, 1ull << 18, 64, 65535, 32768, 1073741824},
      {"1 GiB, a quarter free", 4096, 4096, 1ull << 18, 1ull << 16, 64, 32768, 8192, 268435456},
      {"100 MiB, half free", 4096, 4096, 25600, 12800, 4, 51200, 25600, 52428800},
      {"10 MiB of 1 KiB blocks", 1024, 1024, 10240, 1000, 1, 20480, 2000, 1024000},
      {"65535 sectors", 512, 512, 65535, 65535, 1, 65535, 65535, 33553920},
      {"65536 sectors", 512, 512, 65536, 3, 2, 32768, 1, 1024},
      {"no fragment size", 0, 4096, 256, 128, 1, 2048, 1024, 524288},
      {"empty, like /proc", 4096, 4096, 0, 0, 1, 0, 0, 0},
      {"more free than total", 4096, 4096, 256, 1024, 1, 2048, 2048, 1048576},
      {"counts that overflow", 4096, 4096, kNoLimit, kNoLimit, 64, 65535, 65535, 2147450880},
  };
  for (const auto& c : cases) {
    drive_.fs = {};
    drive_.fs.f_frsize = c.frsize;
    drive_.fs.f_bsize = c.bsize;
    drive_.fs.f_blocks = static_cast<fsblkcnt_t>(c.blocks);
    drive_.fs.f_bavail = static_cast<fsblkcnt_t>(c.available);
    drive_.fs.f_bfree = static_cast<fsblkcnt_t>(c.available);
    // -7 is neither a valid figure nor the -1 of a failed drive, so an output left unset is
    // noticed.
    std::int32_t available = -7;
    std::int32_t total = -7;
    std::int16_t bytesPerSector = -7;
    std::int16_t sectorsPerCluster = -7;
    GetDiskFreeInfo("C:", available, total, bytesPerSector, sectorsPerCluster);
    EXPECT_EQ(bytesPerSector, 512) << c.what;
    EXPECT_EQ(sectorsPerCluster, c.sectorsPerCluster) << c.what;
    EXPECT_EQ(total, c.totalClusters) << c.what;
    EXPECT_EQ(available, c.availableClusters) << c.what;
    EXPECT_EQ(GetFreeBytes("C:"), c.freeBytes) << c.what;
    // The gag's total: total clusters x sectors per cluster x bytes per sector + 464.
    const std::int64_t totalBytes = std::int64_t{total} * sectorsPerCluster * bytesPerSector + 464;
    // This is why the total stops at 65535 clusters: 65535 x 64 x 512 + 464 is 2147451344, which
    // fits in 32 signed bits, while 65536 clusters would give 2147484112, which does not. The sum
    // is done in 64 bits so that the check itself cannot overflow.
    EXPECT_LE(totalBytes, INT32_MAX) << c.what;
  }
}

TEST_F(FakeDriveTest, EachDriveText) {
  drive_.fs.f_frsize = 4096;
  drive_.fs.f_blocks = 25600;
  // f_bfree stays 0 here, so the expected 52428800 free bytes (12800 x 4096) can come only from
  // f_bavail.
  drive_.fs.f_bavail = 12800;
  const struct {
    const char* drive;
    std::int16_t sectorsPerCluster;
    std::int32_t freeBytes;
  } cases[] = {
      {"C:", 4, 52428800}, {"C", 4, 52428800}, {"c", 4, 52428800}, {"", 4, 52428800},
      {"A:", -1, -1},      {"b", -1, -1},      {"D:", -1, -1},     {"Z", -1, -1},
  };
  for (const auto& c : cases) {
    std::int32_t available = 0;
    std::int32_t total = 0;
    std::int16_t bytesPerSector = 0;
    std::int16_t sectorsPerCluster = 0;
    GetDiskFreeInfo(c.drive, available, total, bytesPerSector, sectorsPerCluster);
    EXPECT_EQ(sectorsPerCluster, c.sectorsPerCluster) << '"' << c.drive << '"';
    EXPECT_EQ(GetFreeBytes(c.drive), c.freeBytes) << '"' << c.drive << '"';
  }
}

TEST_F(FakeDriveTest, UnreadableDriveGivesTheFailureFigures) {
  // Both sources of a serial are shut off, since a successful probe alone could still supply one.
  drive_.statFails = true;
  drive_.probes = false;
  std::int32_t available = 0;
  std::int32_t total = 0;
  std::int16_t bytesPerSector = 0;
  std::int16_t sectorsPerCluster = 0;
  GetDiskFreeInfo("C:", available, total, bytesPerSector, sectorsPerCluster);
  EXPECT_EQ(sectorsPerCluster, -1);
  EXPECT_EQ(GetFreeBytes("C:"), -1);
  EXPECT_EQ(GetVolumeSerial("C:"), "0000-0000");
}

TEST_F(FakeDriveTest, DriveCIsTheRootOrSkwDriveC) {
  std::string buffer(11, ' ');
  std::int16_t length = 0;
  std::int16_t error = 0;
  const std::string expected[] = {"/", "/srv/skarnweave"};
  for (const auto& root : expected) {
    // "/" must come first in the list: that round relies on the variable being unset by the
    // fixture. The second round works on the same fixture, so the variable has to be read again
    // after it changes. The directory need not exist, because the calls are faked.
    if (root != "/") setenv("SKW_DRIVE_C", root.c_str(), 1);
    drive_.paths.clear();
    GetVolumeSerial("C:");
    GetVolumeLabel("C:", buffer, length, error);
    GetFreeBytes("C:");
    // Without this, the loop below would pass with no path recorded at all.
    ASSERT_FALSE(drive_.paths.empty());
    for (const auto& path : drive_.paths) EXPECT_EQ(path, root);
  }
  unsetenv("SKW_DRIVE_C");
}

// --- The real machine ------------------------------------------------------

class HostDriveTest : public ::testing::Test {
 protected:
  // This fixture installs no fake table, so the routines query the machine that runs the tests.
  void SetUp() override { unsetenv("SKW_DRIVE_C"); }
  void TearDown() override { unsetenv("SKW_DRIVE_C"); }
};

TEST_F(HostDriveTest, RootFiguresAreDosShaped) {
  std::int32_t available = 0;
  std::int32_t total = 0;
  std::int16_t bytesPerSector = 0;
  std::int16_t sectorsPerCluster = 0;
  GetDiskFreeInfo("C:", available, total, bytesPerSector, sectorsPerCluster);
  // Must come before the power-of-two check, which 0 would pass: 0 & -1 is 0. It also stops the
  // test if the drive reported -1.
  ASSERT_GT(sectorsPerCluster, 0);
  EXPECT_EQ(bytesPerSector, 512);
  // A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4.
  EXPECT_EQ(sectorsPerCluster & (sectorsPerCluster - 1), 0) << sectorsPerCluster;
  EXPECT_LE(sectorsPerCluster, 64);
  EXPECT_LE(total, 65535);
  EXPECT_LE(available, total);
  EXPECT_LE(std::int64_t{total} * sectorsPerCluster * bytesPerSector + 464, INT32_MAX);
  EXPECT_GE(GetFreeBytes("C:"), 0);

  const std::string serial = GetVolumeSerial("C:");
  // Fatal, because the next line indexes the fifth character.
  ASSERT_EQ(serial.size(), 9u) << serial;
  EXPECT_EQ(serial[4], '-') << serial;

  std::string buffer(11, '*');
  std::int16_t length = 0;
  std::int16_t error = 0;
  GetVolumeLabel("C:", buffer, length, error);
  // Whether the root has a label that can be read depends on the machine, so both outcomes are
  // accepted, each with its own conditions.
  if (error == 0) {
    EXPECT_GT(length, 0);
    EXPECT_LE(length, 11);
  } else {
    EXPECT_EQ(error, 18);
    EXPECT_EQ(buffer, "***********");
  }
}

TEST_F(HostDriveTest, MissingSkwDriveCDirectoryReadsAsAFailedDrive) {
  const std::string missing = (std::filesystem::path(::testing::TempDir()) / "skw-no-such-drive-c").string();
  // Clears anything left under this name; remove_all does not treat an absent path as an error.
  std::filesystem::remove_all(missing);
  setenv("SKW_DRIVE_C", missing.c_str(), 1);
  EXPECT_EQ(GetFreeBytes("C:"), -1);
  EXPECT_EQ(GetVolumeSerial("C:"), "0000-0000");
  std::string buffer(11, '*');
  // Starts at a value other than the expected 0, so the failing call has to reset it.
  std::int16_t length = 5;
  std::int16_t error = 0;
  GetVolumeLabel("C:", buffer, length, error);
  // The letter C is still a valid drive, so a missing directory reads as having no label (18), not
  // as an unknown drive (15).
  EXPECT_EQ(error, 18);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(buffer, "***********");
}

}  // namespace
}  // namespace skw
