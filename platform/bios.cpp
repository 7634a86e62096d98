/*
 * Plays the video services of a PC BIOS on the shared adapter, which must exist before any call:
 * mode and row changes, palette, cursor, scrolling and plain text output. SetMode resets the whole
 * display, while SetTextRows changes the geometry and clears the screen but keeps colours and
 * blinking. Both leave rows, columns and page start in the BIOS data area, where TextRows and
 * ScrollUp read them back. The cursor lives in two places, row and column there and a cell number
 * in the CRTC registers; SetCursorCell writes only the second, Teletype both.
 */
#include "platform/bios.h"

#include <algorithm>
#include <cstring>

#include "platform/adapter.h"

namespace skw::bios {
namespace {

// Attribute controller palette of the colour text modes: text colour n shows
// DAC entry kTextPalette[n] (brown is entry 20, the bright colours 56-63).
// clang-format off
constexpr std::uint8_t kTextPalette[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                           56, 57, 58, 59, 60, 61, 62, 63};
// clang-format on

// The first 64 DAC entries hold the EGA colours: entry bits are
// r g b R G B from high to low, lower case adding a third of full scale and
// upper case two thirds.
void LoadEgaEntry(Adapter& a, int entry) {
  // Entry 20 is 010100 in binary: g and R are set, so red is 42, green 21 and blue 0, the brown of
  // text colour 6. Both bits together give 63, the DAC's full scale.
  auto level = [entry](int high, int low) {
    return static_cast<std::uint8_t>(((entry >> high) & 1) * 42 + ((entry >> low) & 1) * 21);
  };
  a.dac[entry * 3 + 0] = level(2, 5);
  a.dac[entry * 3 + 1] = level(1, 4);
  a.dac[entry * 3 + 2] = level(0, 3);
}

void ClearVideo(Adapter& a, bool text) {
  for (std::size_t i = 0; i < kVideoBytes; i += 2) {
    a.video[i] = text ? ' ' : 0;
    a.video[i + 1] = text ? 0x07 : 0;
  }
}

void SetTextGeometry(int rows) {
  SetBiosWord(bda::kColumns, 80);
  // A page is the screen's bytes rounded up: 80 * 25 * 2 = 4000 fits 4096, and 50 rows need 8000
  // of 8192.
  SetBiosWord(bda::kPageLength, rows == 25 ? 4096 : 8192);
  SetBiosWord(bda::kPageOffset, 0);
  SetBiosWord(bda::kCrtcPort, 0x3D4);
  SetBiosByte(bda::kRowsMinusOne, static_cast<std::uint8_t>(rows - 1));
  SetBiosByte(bda::kCursorColumn, 0);
  SetBiosByte(bda::kCursorRow, 0);
  // The cursor's shape as the BIOS sets it, two scan lines near the foot of
  // the cell (8 x 16: lines 13-14; 8 x 8: lines 6-7).
  Adapter& a = TheAdapter();
  std::uint8_t& start = a.crtcRegisters[crtc::kCursorStart];
  // Bit 5 is kept, so a hidden cursor stays hidden when the row count changes.
  start = static_cast<std::uint8_t>((start & 0x20) | (rows == 25 ? 13 : 6));
  a.crtcRegisters[crtc::kCursorEnd] = rows == 25 ? 14 : 7;
}

}  // namespace

void LoadDefaultPalette() {
  Adapter& a = TheAdapter();
  std::memset(a.dac, 0, sizeof a.dac);
  for (int entry = 0; entry < 64; ++entry) LoadEgaEntry(a, entry);
  std::memcpy(a.attributePalette, kTextPalette, sizeof kTextPalette);
  MarkChanged(a);
}

void SetBlink(bool blink) {
  Adapter& a = TheAdapter();
  a.attributeMode =
      static_cast<std::uint8_t>(blink ? a.attributeMode | attr::kBlink : a.attributeMode & ~attr::kBlink);
  MarkChanged(a);
}

bool Blinks() { return TheAdapter().attributeMode & attr::kBlink; }

void SetCharacterDots(int dots) {
  Adapter& a = TheAdapter();
  a.sequencerClocking = static_cast<std::uint8_t>(dots == 8 ? a.sequencerClocking | seq::kEightDots
                                                            : a.sequencerClocking & ~seq::kEightDots);
  MarkChanged(a);
}

int CharacterDots() { return TheAdapter().sequencerClocking & seq::kEightDots ? 8 : 9; }

void SetMode(std::uint8_t mode) {
  Adapter& a = TheAdapter();
  SetBiosByte(bda::kVideoMode, mode);
  ClearVideo(a, mode != kGraphics640);
  std::memset(a.monoVideo, 0, sizeof a.monoVideo);
  SetTextGeometry(25);
  a.attributeMode = attr::kTextModeControl;
  a.sequencerClocking = 0;
  LoadDefaultPalette();
  SetCursorShown(false);
  SetCursorCell(0);
}

std::uint8_t Mode() { return BiosByte(bda::kVideoMode); }

void SetTextRows(int rows) {
  Adapter& a = TheAdapter();
  ClearVideo(a, true);
  SetTextGeometry(rows);
  SetCursorCell(0);
  MarkChanged(a);
}

int TextRows() { return BiosByte(bda::kRowsMinusOne) + 1; }

// Coordinates count from 0, both ends included. Scrolling rows 5 to 10 by 2 moves rows 7 to 10 up
// to 5 to 8 and blanks 9 and 10; a count of 0 or one above the height blanks the whole window.
void ScrollUp(int lines, std::uint8_t attribute, int top, int left, int bottom, int right) {
  Adapter& a = TheAdapter();
  const int columns = BiosWord(bda::kColumns);
  std::uint8_t* video = a.video + BiosWord(bda::kPageOffset);
  const int height = bottom - top + 1;
  if (lines <= 0 || lines > height) lines = height;
  const int width = right - left + 1;
  auto cell = [&](int row, int col) { return video + (row * columns + col) * 2; };
  if (width == columns) {
    // A full-width window is one block of rows.
    if (height > lines)
      std::memmove(cell(top, 0), cell(top + lines, 0),
                   static_cast<std::size_t>(height - lines) * columns * 2);
  } else {
    // Top row first, so each source row is read before a later copy overwrites it.
    for (int row = top; row + lines <= bottom; ++row) {
      std::memmove(cell(row, left), cell(row + lines, left), static_cast<std::size_t>(width) * 2);
    }
  }
  for (int row = std::max(top, bottom - lines + 1); row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      cell(row, col)[0] = ' ';
      cell(row, col)[1] = attribute;
    }
  }
  MarkChanged(a);
}

void SetCursorShown(bool shown) {
  Adapter& a = TheAdapter();
  std::uint8_t& start = a.crtcRegisters[crtc::kCursorStart];
  start = shown ? (start & ~0x20) : (start | 0x20);
  MarkChanged(a);
}

bool CursorShown() { return (TheAdapter().crtcRegisters[crtc::kCursorStart] & 0x20) == 0; }

// Cell 1999, the last of 25 rows, is 07CFh: 07h goes to the high register and CFh to the low one.
void SetCursorCell(int cell) {
  Adapter& a = TheAdapter();
  a.crtcRegisters[crtc::kCursorHigh] = static_cast<std::uint8_t>(cell >> 8);
  a.crtcRegisters[crtc::kCursorLow] = static_cast<std::uint8_t>(cell);
  MarkChanged(a);
}

int CursorCell() {
  const Adapter& a = TheAdapter();
  return a.crtcRegisters[crtc::kCursorHigh] << 8 | a.crtcRegisters[crtc::kCursorLow];
}

// Replaces characters and leaves attributes as they are, except on a line scrolled in, which comes
// blank with 07h. A line feed keeps the column, so text needs "\r\n" to begin a new line at the
// left.
void Teletype(std::string_view text) {
  Adapter& a = TheAdapter();
  const int rows = TextRows();
  int row = std::min<int>(BiosByte(bda::kCursorRow), rows - 1);
  int col = std::min<int>(BiosByte(bda::kCursorColumn), 79);
  auto lineFeed = [&] {
    if (++row == rows) {
      row = rows - 1;
      ScrollUp(1, 0x07, 0, 0, rows - 1, 79);
    }
  };
  for (char ch : text) {
    if (ch == '\r') {
      col = 0;
    } else if (ch == '\n') {
      lineFeed();
    } else {
      a.video[(row * 80 + col) * 2] = static_cast<std::uint8_t>(ch);
      // Wraps at once after column 79, so text that fills the last row scrolls the screen without
      // a line feed.
      if (++col == 80) {
        col = 0;
        lineFeed();
      }
    }
  }
  SetBiosByte(bda::kCursorRow, static_cast<std::uint8_t>(row));
  SetBiosByte(bda::kCursorColumn, static_cast<std::uint8_t>(col));
  SetCursorCell(row * 80 + col);
  MarkChanged(a);
}

}  // namespace skw::bios
