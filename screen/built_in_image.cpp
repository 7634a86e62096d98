#include "screen/built_in_image.h"

#include <algorithm>

#include "platform/adapter.h"
#include "platform/bios.h"

namespace skw {
namespace {

constexpr long kRowBytes = 160;

std::uint16_t Word(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

std::uint16_t SegmentOf(std::uint8_t mode) {
  if (mode == bios::kMonoText) return kMonoSegment;
  if (mode == 2 || mode == 3) return kColourSegment;
  return 0;
}

}  // namespace

void ShowImage(const std::uint8_t* imageCells, std::uint16_t videoOffset, TextScreen& screen) {
  const std::uint16_t segment = SegmentOf(bios::Mode());
  if (segment == 0) {
    // DOS prints at the BIOS cursor, which is where this screen's cursor is.
    SetBiosByte(bda::kCursorRow, static_cast<std::uint8_t>(screen.Row() - 1));
    SetBiosByte(bda::kCursorColumn, static_cast<std::uint8_t>(std::min(screen.Column(), 80) - 1));
    bios::Teletype("Unsupported Video Mode\r\n");
    return;
  }
  const int width = Word(imageCells - 6);
  const int height = Word(imageCells - 4);
  std::uint8_t* video = VideoSegment(segment);
  // Stores go straight in: without the old adapter's snow there is no
  // reason to wait for the display. Cells past the segment are dropped.
  const std::uint8_t* cell = imageCells;
  for (long row = 0, start = videoOffset; row < height; ++row, start += kRowBytes) {
    const long end = std::min<long>(start + width * 2L, kVideoBytes);
    if (start < end) std::copy(cell, cell + (end - start), video + start);
    cell += width * 2;
  }
  MarkChanged(TheAdapter());
}

}  // namespace skw
