#include "viewer/ansi_display.h"

#include <algorithm>
#include <cstring>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "screen/text_screen.h"

namespace skw {
namespace {

// The program's one data line: ANSI colour n (0 black, 1 red, ... 7 white)
// shows as the n-th PC colour number here.
constexpr std::string_view kColourData = " 0,4,2,6,1,5,3,7";

// Reads the data line's numbers into the colour map, as a READ would.
void ReadColourMap(std::int16_t (&map)[8]) {
  int index = 0, value = 0;
  bool digits = false;
  for (const char c : kColourData) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      digits = true;
    } else if (c == ',' && digits && index < 8) {
      map[index++] = static_cast<std::int16_t>(value);
      value = 0;
      digits = false;
    }
  }
  if (digits && index < 8) map[index] = static_cast<std::int16_t>(value);
}

void LoadCrtcCursor(const AnsiState& a) {
  const int cell = a.videoOffset / 2;
  OutPort(a.crtcPort, crtc::kCursorHigh);
  OutPort(static_cast<std::uint16_t>(a.crtcPort + 1), static_cast<std::uint8_t>(cell >> 8));
  OutPort(a.crtcPort, crtc::kCursorLow);
  OutPort(static_cast<std::uint16_t>(a.crtcPort + 1), static_cast<std::uint8_t>(cell & 0xFF));
}

void Locate(AnsiState& a) { a.videoOffset = (a.row - 1) * a.bytesPerRow + a.column * 2 + a.pageOffset - 2; }

// `cells` blanks in `attribute` from `cell` on.
void Blank(std::uint8_t* cell, int cells, std::uint8_t attribute) {
  for (int i = 0; i < cells; ++i) {
    cell[2 * i] = ' ';
    cell[2 * i + 1] = attribute;
  }
}

// The BIOS scroll-window-up service, AL = lines (0 blanks the whole window).
// The platform's BIOS reaches only the colour segment, so the monochrome one
// is scrolled here by the same rule.
void ScrollWindowUp(AnsiState& a, int lines) {
  if (lines == 1 && a.rowScrolledOff)
    a.rowScrolledOff(a.video + a.pageOffset + (a.top - 1) * a.bytesPerRow + (a.left - 1) * 2);
  if (a.videoSegment == kColourSegment) {
    bios::ScrollUp(lines, a.attribute, a.top - 1, a.left - 1, a.bottom - 1, a.right - 1);
    return;
  }
  const int height = a.bottom - a.top + 1;
  if (lines <= 0 || lines > height) lines = height;
  const int width = a.right - a.left + 1;
  auto cell = [&a](int row, int column) {
    return a.video + a.pageOffset + (row - 1) * a.bytesPerRow + (column - 1) * 2;
  };
  for (int row = a.top; row + lines <= a.bottom; ++row) {
    std::memmove(cell(row, a.left), cell(row + lines, a.left), static_cast<std::size_t>(width) * 2);
  }
  for (int row = a.bottom - lines + 1; row <= a.bottom; ++row) Blank(cell(row, a.left), width, a.attribute);
  MarkChanged(TheAdapter());
}

// The attribute after one rendition code: 7 swaps foreground and
// background (bright and blink stay), every other code is the table's.
std::uint8_t Rendered(const AnsiState& a, int code) {
  const unsigned attribute = a.attribute;
  if (code == 7)
    return static_cast<std::uint8_t>((attribute & 0x88) | (attribute & 0x07) << 4 | (attribute & 0x70) >> 4);
  const AnsiRendition& rendition = RenditionOf(a, code);
  return static_cast<std::uint8_t>((attribute & rendition.keep) | rendition.set);
}

// 0 resets, 1 brightens, 5 blinks, 30 to 37 and 40 to 47 choose the
// foreground and the background colour, except on the monochrome display;
// every other code changes nothing.
void BuildRenditions(AnsiState& a) {
  for (AnsiRendition& rendition : a.renditions) rendition = {0xFF, 0};
  a.renditions[0] = {0, 7};
  a.renditions[1] = {0xFF, 0x08};
  a.renditions[5] = {0xFF, 0x80};
  if (a.monochrome) return;
  for (int n = 0; n < 8; ++n) {
    a.renditions[30 + n] = {0xF8, static_cast<std::uint8_t>(a.colourMap[n])};
    a.renditions[40 + n] = {0x8F, static_cast<std::uint8_t>(a.colourMap[n] << 4)};
  }
}

// Applies the parser's actions to the cursor, the attribute and video
// memory. Inside a print every move only recomputes the cursor cell; the
// CRTC is loaded once, when the print is done. The viewer keeps the hardware
// cursor hidden while it draws, so no one can see it lag behind meanwhile,
// and the cursor after the print is the same.
class VideoSink {
 public:
  explicit VideoSink(AnsiState& a) : a_(a) {}

  // Inlined where the parser calls it, where the action's kind is known, so
  // that the switch folds away.
  [[gnu::always_inline]] void Apply(const AnsiAction& action) {
    AnsiState& a = a_;
    switch (action.kind) {
      case AnsiActionKind::Print: Print(action.text); break;
      case AnsiActionKind::CarriageReturn: MoveTo(a.row, a.left); break;
      case AnsiActionKind::LineFeed: NextRow(); break;
      case AnsiActionKind::Tab: MoveTo(a.row, a.column / 8 * 8 + 8); break;
      case AnsiActionKind::Bell: PlayTone(3140, 1.25); break;
      case AnsiActionKind::Position: MoveTo(a.top + action.n - 1, a.left + action.m - 1); break;
      case AnsiActionKind::Up: MoveTo(a.row - action.n, a.column); break;
      case AnsiActionKind::Down: MoveTo(a.row + action.n, a.column); break;
      case AnsiActionKind::Forward: MoveTo(a.row, a.column + action.n); break;
      case AnsiActionKind::Back: MoveTo(a.row, a.column - action.n); break;
      case AnsiActionKind::Save:
        a.savedColumn = a.column;
        a.savedRow = a.row;
        break;
      case AnsiActionKind::Restore: MoveTo(a.savedRow, a.savedColumn); break;
      case AnsiActionKind::ClearWindow: ClearAnsiWindow(a); break;
      case AnsiActionKind::ClearLine:
        Blank(a.video + a.videoOffset, a.right - a.column + 1, a.attribute);
        break;
      case AnsiActionKind::Rendition: a.attribute = Rendered(a, action.n); break;
      case AnsiActionKind::ReportCursor: ReportCursorPosition(a, a.column, a.row); break;
      case AnsiActionKind::Music: break;  // nothing plays it
    }
  }

 private:
  // Kept inside the window.
  void MoveTo(int row, int column) {
    a_.row = static_cast<std::int16_t>(std::clamp<int>(row, a_.top, a_.bottom));
    a_.column = static_cast<std::int16_t>(std::clamp<int>(column, a_.left, a_.right));
    Locate(a_);
  }

  // The next row, the window scrolled at the bottom.
  void NextRow() {
    if (++a_.row > a_.bottom) {
      a_.row = a_.bottom;
      ScrollAnsiWindow(a_);
    }
    Locate(a_);
  }

  // Each glyph is stored with the attribute at the cursor, which moves on;
  // writing in the last column moves to the next row at once.
  void Print(std::string_view glyphs) {
    const std::uint8_t attribute = a_.attribute;
    while (!glyphs.empty()) {
      const std::size_t room = static_cast<std::size_t>(a_.right - a_.column + 1);
      const std::size_t n = std::min(room, glyphs.size());
      std::uint8_t* const cell = a_.video + a_.videoOffset;
      for (std::size_t i = 0; i < n; ++i) {
        cell[2 * i] = static_cast<std::uint8_t>(glyphs[i]);
        cell[2 * i + 1] = attribute;
      }
      glyphs.remove_prefix(n);
      if (n < room) {
        a_.column = static_cast<std::int16_t>(a_.column + n);
        Locate(a_);
        return;
      }
      a_.column = a_.left;
      NextRow();
    }
  }

  AnsiState& a_;
};

// The bytes through the parser, one state's read at a time; in the text
// state the shortcut takes first what it can.
void Feed(AnsiState& ansi, std::string_view text) {
  VideoSink sink(ansi);
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    if (ansi.fastPath && ansi.parser.state == AnsiParseState::Ground) p = AnsiFastPath(ansi, p, end);
    if (p < end) p = ansi.parser.Step(p, end, sink);
  }
  if (ansi.trackCursor != 0) LoadCrtcCursor(ansi);
  MarkChanged(TheAdapter());
}

}  // namespace

void InitAnsiDisplay(AnsiState& ansi, TextScreen& textOutput) {
  ansi = AnsiState{};
  ansi.attribute = 7;
  ansi.trackCursor = -1;
  ansi.textOutput = &textOutput;
  ReadColourMap(ansi.colourMap);
  if (bios::Mode() == bios::kMonoText) {
    ansi.videoSegment = kMonoSegment;
    ansi.monochrome = -1;
  } else {
    ansi.videoSegment = kColourSegment;
    ansi.monochrome = 0;
  }
  ansi.video = VideoSegment(ansi.videoSegment);
  BuildRenditions(ansi);
  ansi.crtcPort = BiosWord(bda::kCrtcPort);
  SetAnsiWindow(ansi);
}

void SetAnsiWindow(AnsiState& ansi) {
  // The BIOS data is trusted for the shape but kept inside video memory, so
  // that no position in the window can address beyond it.
  ansi.pageOffset =
      static_cast<std::uint16_t>(std::min<std::size_t>(BiosWord(bda::kPageOffset) & ~1u, kVideoBytes - 160));
  ansi.left = 1;
  ansi.top = 1;
  ansi.right = std::clamp<std::int16_t>(BiosByte(bda::kColumns), 1, 80);
  ansi.bytesPerRow = static_cast<std::int16_t>(2 * ansi.right);
  const int rowsThatFit = static_cast<int>((kVideoBytes - ansi.pageOffset) / ansi.bytesPerRow);
  ansi.bottom = static_cast<std::int16_t>(std::min(BiosByte(bda::kRowsMinusOne) + 1, rowsThatFit));
  ansi.column = ansi.savedColumn = ansi.left;
  ansi.row = ansi.savedRow = ansi.top;
  PlaceAnsiCursor(ansi);
}

void ClearAnsiWindow(AnsiState& ansi) {
  ScrollWindowUp(ansi, 0);
  ansi.column = ansi.left;
  ansi.row = ansi.top;
  PlaceAnsiCursor(ansi);
}

void ScrollAnsiWindow(AnsiState& ansi) { ScrollWindowUp(ansi, 1); }

void PlaceAnsiCursor(AnsiState& ansi) {
  Locate(ansi);
  if (ansi.trackCursor != 0) LoadCrtcCursor(ansi);
}

void AnsiPutChar(AnsiState& ansi, std::uint8_t code) {
  const char byte = static_cast<char>(code);
  Feed(ansi, std::string_view(&byte, 1));
}

void AnsiPrint(AnsiState& ansi, std::string_view text) {
  if (!text.empty()) Feed(ansi, text);
}

void ReportCursorPosition(AnsiState& ansi, int column, int row) {
  // A number in two digits is the last two of "0" and its digits: 5 gives
  // 05, 123 gives 23.
  auto twoDigits = [](int n, char* out) {
    out[0] = static_cast<char>('0' + n / 10 % 10);
    out[1] = static_cast<char>('0' + n % 10);
  };
  char report[8] = {ansi::kEscape, '['};
  twoDigits(row, report + 2);
  report[4] = ';';
  twoDigits(column, report + 5);
  report[7] = 'R';
  if (ansi.textOutput) ansi.textOutput->PrintText(std::string_view(report, sizeof report));
}

void StartAnsiLine(AnsiState& ansi) {
  ansi.column = ansi.left;
  ansi.savedColumn = ansi.left;
  if (++ansi.row > ansi.bottom) {
    ansi.row = ansi.bottom;
    ScrollAnsiWindow(ansi);
  }
  PlaceAnsiCursor(ansi);
}

}  // namespace skw
