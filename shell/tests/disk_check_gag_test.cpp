// The disk-check gag's screen, on drives of our own making.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "disk/disk_os.h"
#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/pc.h"
#include "shell/disk_check_gag.h"

namespace skw {
namespace {

// The characters of a stretch of one screen row, with row and column counted from 1. Each cell
// takes two bytes in video memory and the character comes first, so row 2, column 1 is at (80 + 0)
// * 2 = 160.
std::string RowText(int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    text += static_cast<char>(TheAdapter().video[((row - 1) * 80 + c - 1) * 2]);
  return text;
}

// A fake drive: its size, free space, label and UUID; it counts opens.
struct FakeDrive {
  // Static, so the values outlast a test. SetUp resets only the count of opens; a test must set
  // the others it relies on.
  static inline unsigned long blockSize, blocks, freeBlocks;
  static inline std::string label, uuid;
  static inline int opens = 0;

  static int StatFs(const char*, struct statvfs* out) {
    std::memset(out, 0, sizeof *out);
    out->f_frsize = out->f_bsize = blockSize;
    out->f_blocks = blocks;
    out->f_bfree = out->f_bavail = freeBlocks;
    return 0;
  }
  static bool Probe(const char*, std::string& u, std::string& l) {
    u = uuid;
    l = label;
    return true;
  }
  static int Open(const char*, int, mode_t) {
    // An open is counted and then fails, so the gag cannot reach a real file through this call.
    ++opens;
    return -1;
  }
  static DiskOs Os() {
    // Starts from the host's services and replaces three of them.
    DiskOs os = HostDiskOs();
    os.statFs = StatFs;
    os.probeFs = Probe;
    os.open = Open;
    return os;
  }
};

class DiskCheckGagTest : public testing::Test {
 protected:
  void SetUp() override {
    bios::SetMode(bios::kColourText);
    FakeDrive::opens = 0;
    // Half past nine in milliseconds, which the report must store as "09:30:00".
    TheAdapter().clockMs = (9 * 3600 + 30 * 60) * 1000LL;
  }
  TextScreen screen;
  ProgramState state;
};

TEST_F(DiskCheckGagTest, ReportsABigDriveWithItsLabelAndSerial) {
  FakeDrive::blockSize = 4096;
  FakeDrive::blocks = 100'000'000;  // 400 GB: reported as DOS reports a big drive
  FakeDrive::freeBlocks = 50'000'000;
  FakeDrive::label = "ABCDEFGHIJ";
  FakeDrive::uuid = "1a2b003c-1111-2222-3333-444455556666";
  ScopedDiskOs os(FakeDrive::Os());
  ShowDiskReport(screen, state);
  EXPECT_EQ(state.StartTime, "09:30:00");
  EXPECT_EQ(RowText(1, 1, 43), "Volume ABCDEFGHIJ  created 02-03-1994 7:41p");
  // The serial is the first eight hex digits of the UUID, in capitals and split by a hyphen.
  EXPECT_EQ(RowText(2, 1, 33), "Volume Serial Number is 1A2B-003C");
  // Ten digits from column 4 reach column 15 and blank the "b" printed there.
  EXPECT_EQ(RowText(4, 1, 36), "    2147451344 ytes total disk space");
  EXPECT_EQ(RowText(5, 7, 31), "360,448 bytes in 6 hidden files");
  EXPECT_EQ(RowText(6, 7, 32), "843,776 bytes in 191 directories");
  // Total less free less the two fixed figures: 464 - 1,204,224.
  EXPECT_EQ(RowText(7, 1, 39), "   -1203760   bytes in 4,140 user files");
  // Starting at column 5, the digits fill columns 6 to 15 and the trailing blank covers column 16,
  // so "by" is lost.
  EXPECT_EQ(RowText(8, 1, 37), "     2147450880 tes available on disk");
  EXPECT_EQ(RowText(10, 1, 43), "         32768 ytes in each allocation unit");
  // The big drive is reported as 65535 units of 32768 bytes, or 2,147,450,880; the total row adds
  // 464. The free count is held to the same limit, so both unit rows agree although half the drive
  // is free.
  EXPECT_EQ(RowText(11, 1, 44), "        65535 total allocation units on disk");
  EXPECT_EQ(RowText(12, 1, 48), "        65535 available allocation units on disk");
  EXPECT_EQ(RowText(14, 7, 26), "655,360 total bytes memory");
  EXPECT_EQ(RowText(15, 7, 18), "567,344 bytes free");
  EXPECT_EQ(RowText(17, 1, 57), "Sectors 01FF-93DF damaged.  32893142 bytes have been lost");
  EXPECT_EQ(RowText(18, 1, 56), "Attempting file allocation re-structure.  ATTEMPT FAILED");
  EXPECT_EQ(RowText(20, 1, 24), "Hard Drive Now CORRUPTED");
  EXPECT_EQ(FakeDrive::opens, 0) << "the gag opened a file";
}

TEST_F(DiskCheckGagTest, SmallDriveWithoutALabelShowsANegativeUserFigure) {
  FakeDrive::blockSize = 4096;
  FakeDrive::blocks = 256;  // 1 MB, 600 KB of it free
  FakeDrive::freeBlocks = 150;
  FakeDrive::label = "";
  FakeDrive::uuid = "";
  ScopedDiskOs os(FakeDrive::Os());
  ShowDiskReport(screen, state);
  EXPECT_EQ(RowText(1, 1, 43), "Volume             created 02-03-1994 7:41p");
  // The fixed figures alone exceed the drive's 1,048,576 bytes, so the user figure must be
  // negative. Its sign stands in the cell where the number starts.
  EXPECT_EQ(RowText(7, 4, 1), "-");
}

TEST_F(DiskCheckGagTest, PausesOneTwoAndThreeSecondsThenFadesAndResetsTheMode) {
  FakeDrive::blockSize = 4096;
  FakeDrive::blocks = 1000;
  FakeDrive::freeBlocks = 10;
  ScopedDiskOs os(FakeDrive::Os());
  const auto start = TheAdapter().clockMs.load();
  ShowDiskReport(screen, state);
  // The pauses of 1, 2 and 3 seconds show up on the adapter's clock as exactly 6000 ms, with
  // nothing else adding to it.
  EXPECT_EQ(TheAdapter().clockMs.load() - start, 6000);
  FadeToBlack(screen);
  EXPECT_EQ(bios::Mode(), bios::kColourText);
  // The palette has three values per colour, so this is the first component of colour 7.
  EXPECT_EQ(TheAdapter().dac[7 * 3], 42) << "the default palette is back";
  // The report's "Volume" stood here, so blanks show that the screen was cleared.
  EXPECT_EQ(RowText(1, 1, 6), "      ");
  EXPECT_EQ(screen.Attribute(), 0x07);
}

}  // namespace
}  // namespace skw
