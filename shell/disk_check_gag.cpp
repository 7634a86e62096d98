/*
 * Prints a DOS-style disk report for drive C: that mixes figures read from the drive with fixed
 * ones, announces invented damage, then fades the screen out and resets it. DiskCheckGag runs the
 * two halves in that order. The report stores the start time in the shared program state, where
 * the farewell screen later picks it up. The texts are placed by row and column, and the numbers
 * are laid over them afterwards.
 */
#include "shell/disk_check_gag.h"

#include <cstdint>
#include <string>

#include "disk/getser.h"
#include "platform/pc.h"
#include "screen/text_palette.h"

namespace skw {
namespace {

const std::string kDrive = "C:";

void TextAt(TextScreen& screen, int row, int column, std::string_view text) {
  screen.SetCursor(row, column);
  screen.PrintLine(text);
}

// A number takes a cell for its sign, then its digits, then a blank. At column 4, ten digits fill
// columns 5 to 14 and the blank lands on column 15.
void NumberAt(TextScreen& screen, int row, int column, std::int32_t value) {
  screen.SetCursor(row, column);
  screen.PrintNumber(value, true);
}

}  // namespace

void ShowDiskReport(TextScreen& screen, ProgramState& state) {
  screen.SetColour(7, 0);
  state.StartTime = TimeOfDay();
  const std::string serial = GetVolumeSerial(kDrive);
  std::string labelBuffer(11, ' ');
  std::int16_t labelLength = 0, labelError = 0;
  GetVolumeLabel(kDrive, labelBuffer, labelLength, labelError);
  // The buffer is padded to 11 blanks, so it is cut to the reported length. "Volume " plus 11
  // characters ends at column 18, clear of the date at column 20.
  const std::string label = labelBuffer.substr(0, static_cast<std::size_t>(labelLength));
  screen.ClearScreen();

  std::int32_t availableClusters = 0, totalClusters = 0;
  std::int16_t bytesPerSector = 0, sectorsPerCluster = 0;
  GetDiskFreeInfo(kDrive, availableClusters, totalClusters, bytesPerSector, sectorsPerCluster);
  // 32-bit arithmetic, as the figures were printed; the disk services keep
  // every product inside it.
  const auto totalBytes = static_cast<std::int32_t>(
      static_cast<std::int64_t>(totalClusters) * sectorsPerCluster * bytesPerSector + 464);

  TextAt(screen, 1, 1, "Volume " + label);
  TextAt(screen, 1, 20, "created 02-03-1994 7:41p");
  TextAt(screen, 2, 1, "Volume Serial Number is " + serial);
  TextAt(screen, 4, 15, "bytes total disk space");
  // Printed after its caption: a long number overwrites the caption's first letter, and the other
  // order would give a different row.
  NumberAt(screen, 4, 4, totalBytes);
  TextAt(screen, 5, 7, "360,448 bytes in 6 hidden files");
  TextAt(screen, 6, 7, "843,776 bytes in 191 directories");
  TextAt(screen, 7, 15, "bytes in 4,140 user files");
  const std::int32_t freeBytes = GetFreeBytes(kDrive);
  // The two fixed figures above add up to 1,204,224, so the rows sum to the total.
  const auto userBytes =
      static_cast<std::int32_t>(static_cast<std::int64_t>(totalBytes) - freeBytes - 1204224);
  // This can be negative when the drive holds less than the fixed figures claim. With
  // 2,147,451,344 total and 2,147,450,880 free it is 464 - 1,204,224 = -1,203,760.
  NumberAt(screen, 7, 4, userBytes);
  TextAt(screen, 8, 15, "bytes available on disk");
  NumberAt(screen, 8, 5, freeBytes);
  TextAt(screen, 10, 15, "bytes in each allocation unit");
  NumberAt(screen, 10, 9, static_cast<std::int32_t>(sectorsPerCluster) * bytesPerSector);
  TextAt(screen, 11, 15, "total allocation units on disk");
  NumberAt(screen, 11, 8, totalClusters);
  TextAt(screen, 12, 15, "available allocation units on disk");
  NumberAt(screen, 12, 8, availableClusters);
  TextAt(screen, 14, 7, "655,360 total bytes memory");
  TextAt(screen, 15, 7, "567,344 bytes free");
  Pause(1);

  TextAt(screen, 17, 1, "Sectors 01FF-93DF damaged.  32893142 bytes have been lost");
  TextAt(screen, 18, 1, "Attempting file allocation re-structure.");
  Pause(2);
  // The sentence above ends at column 40, so after the two-second pause this joins the same row
  // behind two blanks.
  TextAt(screen, 18, 43, "ATTEMPT FAILED");
  TextAt(screen, 20, 1, "Hard Drive Now CORRUPTED");
  Pause(3);
}

void FadeToBlack(TextScreen& screen) {
  InitTPALDriver();
  int speed = 1;
  TPALFadeOut(screen, speed);
  // A mode switch brings the default colours back after the fade.
  screen.SetVideoMode(2);
  screen.SetVideoMode(0);
  screen.SetTextSize(80, 25);
  screen.ClearScreen();
}

void DiskCheckGag(TextScreen& screen, ProgramState& state) {
  ShowDiskReport(screen, state);
  FadeToBlack(screen);
}

}  // namespace skw
