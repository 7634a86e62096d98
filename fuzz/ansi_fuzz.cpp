// The ANSI interpreter on untrusted art. The first byte picks the screen (bit
// 0: 25 or 50 rows), how the rest arrives (bit 1: as the viewer feeds a
// section, through its own loop, a line a piece; or as one stream) and where
// a stream is cut (bit 7: not at all, so that one print can scroll hundreds
// of times; else bits 2-6 seed the cuts): every piece goes through AnsiPrint
// on its own, so state carried across calls is exercised. After every piece the
// cursor is inside the window; after the input nothing was written outside
// the screen, and an ESC or a form feed and two letters bring the parser
// back to plain text at the top-left corner. The input goes through the
// readable machine alone and then with the shortcut beside it: after every
// piece both must leave the same screen and state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_pc.h"
#include "platform/adapter.h"
#include "platform/bios.h"
#include "screen/text_screen.h"
#include "viewer/ansi_display.h"

namespace skw::fuzz {
namespace {

struct Cuts {
  std::uint32_t state;
  bool whole;
  // Pieces of 1 to 64 bytes, mostly short; or no cut at all.
  std::size_t Next() {
    if (whole) return SIZE_MAX;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return 1 + (state % 8 == 0 ? state >> 8 & 63 : state >> 8 & 7);
  }
};

void CheckState(const AnsiState& a, const TextScreen& screen, int rows) {
  FUZZ_CHECK(a.left == 1 && a.top == 1 && a.right == 80 && a.bottom == rows, "window %d-%d x %d-%d", a.left,
             a.right, a.top, a.bottom);
  FUZZ_CHECK(a.column >= a.left && a.column <= a.right && a.row >= a.top && a.row <= a.bottom,
             "cursor at row %d, column %d", a.row, a.column);
  FUZZ_CHECK(
      a.savedColumn >= a.left && a.savedColumn <= a.right && a.savedRow >= a.top && a.savedRow <= a.bottom,
      "saved cursor at row %d, column %d", a.savedRow, a.savedColumn);
  FUZZ_CHECK(a.videoOffset == (a.row - 1) * 160 + (a.column - 1) * 2, "offset %d for row %d, column %d",
             a.videoOffset, a.row, a.column);
  FUZZ_CHECK(a.parser.EscState() >= 0 && a.parser.EscState() <= 2 && a.parser.MusicState() >= 0 &&
                 a.parser.MusicState() <= 2 && (a.parser.MusicState() == 0 || a.parser.EscState() == 2),
             "parser state %d / %d", a.parser.EscState(), a.parser.MusicState());
  FUZZ_CHECK(a.parser.paramCount >= 0 && a.parser.paramCount <= 10, "%d parameters", a.parser.paramCount);
  FUZZ_CHECK(a.parser.accumulator >= 0 && a.parser.accumulator < 2000, "number %d", a.parser.accumulator);
  FUZZ_CHECK(a.parser.musicLength >= 0 && a.parser.musicLength <= kMusicTextBytes, "music of %d bytes",
             a.parser.musicLength);
  FUZZ_CHECK(bios::CursorCell() >= 0 && bios::CursorCell() < rows * 80, "hardware cursor at cell %d",
             bios::CursorCell());
  // The cursor-position report prints through the ordinary text output.
  FUZZ_CHECK(screen.Row() >= 1 && screen.Row() <= rows && screen.Column() >= 1 && screen.Column() <= 81,
             "text cursor at row %d, column %d", screen.Row(), screen.Column());
}

// Checked once an input is done: video memory past the screen's last row
// and the monochrome segment hold the canary still.
void CheckWrites(int rows) {
  const Adapter& adapter = TheAdapter();
  FUZZ_CHECK(CanaryIntact(adapter.video, static_cast<std::size_t>(rows) * 160, kVideoBytes),
             "a write below row %d", rows);
  FUZZ_CHECK(CanaryIntact(adapter.monoVideo, 0, kVideoBytes), "a write into the monochrome segment");
}

// The state after a piece and, after every 16th piece and at the end, the
// screen too, folded into one number eight bytes at a time.
std::uint64_t Digest(const AnsiState& a, int rows, bool withScreen) {
  std::uint64_t hash = 0;
  auto add = [&hash](std::uint64_t word) {
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
  };
  for (int i = 0; withScreen && i < rows * 160; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, TheAdapter().video + i, sizeof word);
    add(word);
  }
  for (const int value : {int{a.row}, int{a.column}, int{a.savedRow}, int{a.savedColumn}, int{a.attribute},
                          a.videoOffset, a.parser.EscState(), a.parser.MusicState(), bios::CursorCell()}) {
    add(static_cast<std::uint64_t>(value));
  }
  return hash;
}

void Print(AnsiState& a, TextScreen& screen, int rows, std::string_view text, Cuts& cuts,
           std::vector<std::uint64_t>& digests) {
  while (!text.empty()) {
    const std::size_t n = std::min(cuts.Next(), text.size());
    AnsiPrint(a, text.substr(0, n));
    CheckState(a, screen, rows);
    digests.push_back(Digest(a, rows, digests.size() % 16 == 0));
    text.remove_prefix(n);
  }
}

void CheckBackToText(AnsiState& a, TextScreen& screen, int rows) {
  // An open music string ends only at shift-out or ESC; a form feed there is
  // part of the string, so an ESC goes first.
  AnsiPrint(a, a.parser.MusicState() == 2 ? "\x1B\x0C" : "\x0C");
  AnsiPrint(a, "AB");
  CheckState(a, screen, rows);
  FUZZ_CHECK(a.parser.EscState() == 0 && a.parser.MusicState() == 0, "parser state %d / %d",
             a.parser.EscState(), a.parser.MusicState());
  const std::uint8_t* video = TheAdapter().video;
  FUZZ_CHECK(video[0] == 'A' && video[1] == 7 && video[2] == 'B' && video[3] == 7,
             "the top-left corner shows %02x %02x %02x %02x", video[0], video[1], video[2], video[3]);
  FUZZ_CHECK(a.row == 1 && a.column == 3 && a.attribute == 7, "cursor at row %d, column %d, attribute %d",
             a.row, a.column, a.attribute);
}

}  // namespace
}  // namespace skw::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skw::fuzz::StartFuzzPc();
  return 0;
}

namespace skw::fuzz {
namespace {

// One run of the input, through the shortcut or not; the digests after
// every piece.
std::vector<std::uint64_t> Run(const std::uint8_t* data, std::size_t size, bool fastPath) {
  const int rows = data[0] & 1 ? 50 : 25;
  const bool asSection = data[0] & 2;
  Cuts cuts{0x9E3779B9u ^ (static_cast<std::uint32_t>(data[0] >> 2 & 31) * 0x01000193u),
            (data[0] & 0x80) != 0};
  const std::string_view art(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::uint64_t> digests;

  // As the viewer starts: text mode, the interpreter, the window blanked,
  // then the mode letter's rows.
  bios::SetMode(bios::kColourText);
  TextScreen screen;
  AnsiState ansi;
  InitAnsiDisplay(ansi, screen);
  ansi.fastPath = fastPath;
  ClearAnsiWindow(ansi);
  ansi.bottom = static_cast<std::int16_t>(rows);
  screen.SetTextSize(80, rows);
  FillCanary();
  // The screen itself starts blank; only what lies outside it is canary.
  for (int i = 0; i < rows * 160; i += 2) {
    TheAdapter().video[i] = ' ';
    TheAdapter().video[i + 1] = 7;
  }

  if (asSection) {
    // Through the viewer's own loop, a line a piece.
    std::vector<std::string_view> lines;
    for (std::string_view rest = art;;) {
      const std::size_t end = rest.find('\n');
      lines.push_back(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    DrawAnsiLines(ansi, lines, [&] {
      CheckState(ansi, screen, rows);
      digests.push_back(Digest(ansi, rows, digests.size() % 16 == 0));
    });
  } else {
    Print(ansi, screen, rows, art, cuts, digests);
  }
  digests.push_back(Digest(ansi, rows, true));
  CheckWrites(rows);
  CheckBackToText(ansi, screen, rows);
  return digests;
}

}  // namespace
}  // namespace skw::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skw;
  if (size == 0) return 0;
  const std::vector<std::uint64_t> readable = fuzz::Run(data, size, false);
  if (!kAnsiFastPathBuilt) return 0;
  const std::vector<std::uint64_t> shortcut = fuzz::Run(data, size, true);
  FUZZ_CHECK(shortcut.size() == readable.size(), "%zu pieces against %zu", shortcut.size(), readable.size());
  for (std::size_t piece = 0; piece < readable.size(); ++piece) {
    FUZZ_CHECK(shortcut[piece] == readable[piece], "the shortcut differs after piece %zu", piece);
  }
  return 0;
}
