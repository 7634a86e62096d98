#include "screen/direct_video.h"

#include "platform/adapter.h"
#include "platform/pc.h"

namespace skw {
namespace {

constexpr std::uint16_t kMonoCrtcPort = 0x3B4;
constexpr double kScanLineMs = 1000.0 / 31500;

bool Monochrome() { return BiosWord(bda::kCrtcPort) == kMonoCrtcPort; }

// Stores a byte if it lies inside video memory; coordinates are not
// validated, so a bad one must not reach beyond the adapter.
void Store(std::uint8_t* memory, long offset, std::uint8_t value) {
  if (offset >= 0 && offset < static_cast<long>(kVideoBytes)) memory[offset] = value;
}

}  // namespace

void MakeAttribute(std::int16_t foreground, std::int16_t background, std::int16_t& attribute) {
  attribute =
      static_cast<std::int16_t>(((foreground & 16) ? 128 : 0) + (background % 16) * 16 + foreground % 16);
}

// Pacing against the CRT status port only kept old colour adapters from
// snowing; here every store is direct and fastWrite changes nothing.
void FillAttributes(int top, int left, int bottom, int right, int attribute, int page, int) {
  const bool mono = Monochrome();
  std::uint8_t* memory = VideoSegment(mono ? kMonoSegment : kColourSegment);
  const long start = mono ? 0 : page * 4096L;
  const int rows = bottom - top + 1;
  const int columns = static_cast<std::uint8_t>(right - left + 1);
  long offset = start + ((top - 1) * 80L + (left - 1)) * 2 + 1;
  for (int r = 0; r < rows; ++r, offset += 160) {
    for (int c = 0; c < columns; ++c) Store(memory, offset + c * 2, static_cast<std::uint8_t>(attribute));
  }
  MarkChanged(TheAdapter());
}

void WriteTextAt(std::string_view text, int row, int column, int attribute, int page, int) {
  if (text.empty()) return;
  const bool mono = Monochrome();
  std::uint8_t* memory = VideoSegment(mono ? kMonoSegment : kColourSegment);
  const int width = BiosWord(bda::kColumns) & 0xFF;
  long offset = ((row - 1) * static_cast<long>(width) + column - 1) * 2;
  if (!mono) offset += page * static_cast<long>(BiosWord(bda::kPageLength));
  for (char c : text) {
    Store(memory, offset, static_cast<std::uint8_t>(c));
    Store(memory, offset + 1, static_cast<std::uint8_t>(attribute));
    offset += 2;
  }
  MarkChanged(TheAdapter());
}

void WaitScanLines(int n) {
  if (n <= 0) return;
  PaceStep(25.0 * (n + 1) * kScanLineMs);
}

}  // namespace skw
