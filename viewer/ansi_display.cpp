#include "viewer/ansi_display.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kShiftOut = 14;
// A number inside a sequence stops growing here: the next digit abandons the
// sequence and shows.
constexpr int kNumberLimit = 199;
constexpr int kMaxParams = 10;
// Every parameter reads 1 until a number is stored in it.
constexpr std::int16_t kFreshParams[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// What a byte does in the text state.
enum class TextAction : std::uint8_t { Write, FormFeed, Escape, Return, LineFeed, Backspace, Tab, Bell };

constexpr std::array<TextAction, 256> kTextActions = [] {
  std::array<TextAction, 256> actions{};
  actions.fill(TextAction::Write);
  actions[12] = TextAction::FormFeed;
  actions[kEscape] = TextAction::Escape;
  actions[13] = TextAction::Return;
  actions[10] = TextAction::LineFeed;
  actions[8] = TextAction::Backspace;
  actions[9] = TextAction::Tab;
  actions[7] = TextAction::Bell;
  return actions;
}();

// What a byte does after ESC [.
enum class SequenceAction : std::uint8_t {
  Other,  // ends the sequence and is handled as text
  Digit,
  Separator,
  Position,
  Up,
  Down,
  Forward,
  Back,
  Save,
  Restore,
  ClearWindow,
  ClearLine,
  Rendition,
  Report,
  Music,
};

constexpr std::array<SequenceAction, 256> kSequenceActions = [] {
  std::array<SequenceAction, 256> actions{};
  actions.fill(SequenceAction::Other);
  for (int c = '0'; c <= '9'; ++c) actions[c] = SequenceAction::Digit;
  actions[';'] = SequenceAction::Separator;
  actions['H'] = SequenceAction::Position;
  actions['f'] = SequenceAction::Position;
  actions['A'] = SequenceAction::Up;
  actions['B'] = SequenceAction::Down;
  actions['C'] = SequenceAction::Forward;
  actions['D'] = SequenceAction::Back;
  actions['s'] = SequenceAction::Save;
  actions['u'] = SequenceAction::Restore;
  actions['J'] = SequenceAction::ClearWindow;
  actions['K'] = SequenceAction::ClearLine;
  actions['m'] = SequenceAction::Rendition;
  actions['n'] = SequenceAction::Report;
  actions['M'] = SequenceAction::Music;
  return actions;
}();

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

void Locate(AnsiState& a) {
  a.videoOffset = (a.row - 1) * a.bytesPerRow + a.column * 2 + a.pageOffset - 2;
}

// The BIOS scroll-window-up service, AL = lines (0 blanks the whole window).
// The platform's BIOS reaches only the colour segment, so the monochrome one
// is scrolled here by the same rule.
void ScrollWindowUp(AnsiState& a, int lines) {
  if (a.videoSegment == kColourSegment) {
    bios::ScrollUp(lines, a.attribute, a.top - 1, a.left - 1, a.bottom - 1, a.right - 1);
    return;
  }
  const int height = a.bottom - a.top + 1;
  if (lines <= 0 || lines > height) lines = height;
  const std::size_t width = static_cast<std::size_t>(a.right - a.left + 1) * 2;
  auto cell = [&a](int row, int column) {
    return a.video + a.pageOffset + (row - 1) * a.bytesPerRow + (column - 1) * 2;
  };
  for (int row = a.top; row + lines <= a.bottom; ++row) {
    std::memmove(cell(row, a.left), cell(row + lines, a.left), width);
  }
  for (int row = a.bottom - lines + 1; row <= a.bottom; ++row) {
    for (std::uint8_t* p = cell(row, a.left); p < cell(row, a.left) + width; p += 2) {
      p[0] = ' ';
      p[1] = a.attribute;
    }
  }
  MarkChanged(TheAdapter());
}

// Writing in the last column moves to the next row at once.
void Wrap(AnsiState& a) {
  a.column = a.left;
  if (++a.row > a.bottom) {
    a.row = a.bottom;
    ScrollAnsiWindow(a);
  }
  Locate(a);
}

void WriteCode(AnsiState& a, std::uint8_t code) {
  a.video[a.videoOffset] = code;
  a.video[a.videoOffset + 1] = a.attribute;
  a.videoOffset += 2;
  if (++a.column > a.right) Wrap(a);
}

void TextControl(AnsiState& a, TextAction action) {
  switch (action) {
    case TextAction::Write:
      break;
    case TextAction::FormFeed:
      a.attribute = 7;
      ClearAnsiWindow(a);
      break;
    case TextAction::Escape:
      a.escState = 1;
      break;
    case TextAction::Return:
      a.column = a.left;
      Locate(a);
      break;
    case TextAction::LineFeed:
      if (++a.row > a.bottom) {
        a.row = a.bottom;
        ScrollAnsiWindow(a);
      }
      Locate(a);
      break;
    case TextAction::Backspace:
      if (a.column > a.left) {
        --a.column;
        Locate(a);
      }
      break;
    case TextAction::Tab:
      a.column = static_cast<std::int16_t>(std::min(a.column / 8 * 8 + 8, static_cast<int>(a.right)));
      Locate(a);
      break;
    case TextAction::Bell:
      PlayTone(3140, 1.25);
      break;
  }
}

void HandleAsText(AnsiState& a, std::uint8_t code) {
  const TextAction action = kTextActions[code];
  if (action == TextAction::Write)
    WriteCode(a, code);
  else
    TextControl(a, action);
}

void StoreParameter(AnsiState& a) {
  if (a.paramCount < kMaxParams && a.digitSeen != 0) {
    a.params[a.paramCount++] = a.accumulator;
    a.accumulator = 0;
    a.digitSeen = 0;
  }
}

// A count or coordinate of 0 means 1, as an absent one does.
int AtLeastOne(std::int16_t value) { return value == 0 ? 1 : value; }

void SelectRendition(AnsiState& a) {
  if (a.paramCount == 0) {
    a.params[0] = 0;
    a.paramCount = 1;
  }
  unsigned attribute = a.attribute;
  for (int i = 0; i < a.paramCount; ++i) {
    const unsigned v = static_cast<std::uint16_t>(a.params[i]);
    if (v >= kRenditionCodes) continue;
    if (v == 7) {
      // Foreground and background swap; bright and blink stay.
      attribute = (attribute & 0x88) | ((attribute & 0x07) << 4) | ((attribute & 0x70) >> 4);
    } else {
      attribute = (attribute & a.renditionKeep[v]) | a.renditionSet[v];
    }
  }
  a.attribute = static_cast<std::uint8_t>(attribute);
}

void ClearToLineEnd(AnsiState& a) {
  std::uint8_t* cell = a.video + a.videoOffset;
  for (int column = a.column; column <= a.right; ++column, cell += 2) {
    cell[0] = ' ';
    cell[1] = a.attribute;
  }
}

#if defined(__SSE2__)
// Up to eight bytes of a text run at once: their cells are formed in a
// register and blended into video memory over the cells they replace, so a
// run costs no branch per byte. Returns how many were glyphs (8 when all
// were); the cells after those keep what they held.
int StoreGlyphs8(std::uint8_t* cell, const std::uint8_t* p, std::uint8_t attribute, int room) {
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  // Controls of the text table: 7 to 13 except 11, and ESC.
  const __m128i fromBell = _mm_sub_epi8(bytes, _mm_set1_epi8(7));
  const __m128i inBellToReturn = _mm_cmpeq_epi8(_mm_min_epu8(fromBell, _mm_set1_epi8(6)), fromBell);
  const __m128i control =
      _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(11)), inBellToReturn),
                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8(27)));
  int glyphs = __builtin_ctz(static_cast<unsigned>(_mm_movemask_epi8(control)) | 0x100u);
  glyphs = std::min(glyphs, room);
  alignas(16) static constexpr std::uint8_t kPrefix[32] = {
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const __m128i take = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPrefix + 16 - 2 * glyphs));
  const __m128i cells = _mm_unpacklo_epi8(bytes, _mm_set1_epi8(static_cast<char>(attribute)));
  __m128i* const target = reinterpret_cast<__m128i*>(cell);
  const __m128i old = _mm_loadu_si128(target);
  _mm_storeu_si128(target, _mm_or_si128(_mm_and_si128(take, cells), _mm_andnot_si128(take, old)));
  return glyphs;
}
#endif

// One place per parser state, chosen by escState + musicState (the music
// states exist only inside a sequence). Each takes at least one byte of
// [p, end) and returns where it stopped.

const std::uint8_t* AfterEscape(AnsiState& a, const std::uint8_t* p, const std::uint8_t* end);

// escState 0. A run of printable bytes is the hot path: a store of character
// and attribute each, and one check of the room left on the row per run.
const std::uint8_t* InText(AnsiState& a, const std::uint8_t* p, const std::uint8_t* end) {
  const std::uint8_t attribute = a.attribute;
  while (p < end) {
    const TextAction action = kTextActions[*p];
    if (action == TextAction::Escape) {
      // Straight on with the escape, which art has every few characters.
      a.escState = 1;
      return ++p == end ? p : AfterEscape(a, p, end);
    }
    if (action != TextAction::Write) {
      TextControl(a, action);
      return p + 1;
    }
    const int room = a.right - a.column + 1;
    int written;
#if defined(__SSE2__)
    if (end - p >= 8 && a.videoOffset + 16 <= static_cast<int>(kVideoBytes)) {
      written = StoreGlyphs8(a.video + a.videoOffset, p, attribute, room);
    } else
#endif
    {
      const std::uint8_t* const stop = p + std::min<std::ptrdiff_t>(room, end - p);
      std::uint8_t* cell = a.video + a.videoOffset;
      const std::uint8_t* q = p;
      while (q < stop && kTextActions[*q] == TextAction::Write) {
        cell[0] = *q++;
        cell[1] = attribute;
        cell += 2;
      }
      written = static_cast<int>(q - p);
    }
    p += written;
    a.videoOffset += written * 2;
    a.column = static_cast<std::int16_t>(a.column + written);
    if (a.column > a.right) Wrap(a);
  }
  return p;
}

const std::uint8_t* InSequence(AnsiState& a, const std::uint8_t* p, const std::uint8_t* end);

// escState 1: ESC has just been read; it is never shown.
const std::uint8_t* AfterEscape(AnsiState& a, const std::uint8_t* p, const std::uint8_t* end) {
  const std::uint8_t code = *p++;
  if (code == '[') {
    a.escState = 2;
    a.accumulator = 0;
    a.paramCount = 0;
    a.digitSeen = 0;
    std::memcpy(a.params, kFreshParams, sizeof a.params);
    return InSequence(a, p, end);
  }
  a.escState = 0;
  HandleAsText(a, code);
  return p;
}

// escState 2, musicState 0: ESC [ and perhaps parameters have been read.
const std::uint8_t* InSequence(AnsiState& a, const std::uint8_t* p, const std::uint8_t* end) {
  // The parameter bytes without a branch on digit or separator, whose order
  // in art is anyone's guess. params has an eleventh entry, so that the
  // store can always write at paramCount.
  int accumulator = a.accumulator, count = a.paramCount, seen = a.digitSeen;
  auto keep = [&] {
    a.accumulator = static_cast<std::int16_t>(accumulator);
    a.paramCount = static_cast<std::int16_t>(count);
    a.digitSeen = static_cast<std::int16_t>(seen);
  };
  std::uint8_t code;
  for (;;) {
    if (p == end) {
      keep();
      return p;
    }
    code = *p++;
    const unsigned digit = code - '0';
    const bool isDigit = digit <= 9;
    if (!isDigit && code != ';') break;
    if (isDigit && accumulator >= kNumberLimit) {
      // The sequence is abandoned and the digit shows.
      keep();
      a.finalChar = code;
      a.escState = 0;
      HandleAsText(a, code);
      return p;
    }
    // The parameter store, on a separator: only after digits, ten at most.
    const bool store = !isDigit && count < kMaxParams && seen != 0;
    a.params[count] = static_cast<std::int16_t>(store ? accumulator : a.params[count]);
    count += store;
    accumulator = isDigit ? accumulator * 10 + static_cast<int>(digit) : (store ? 0 : accumulator);
    seen = isDigit ? -1 : (store ? 0 : seen);
  }
  keep();
  a.finalChar = code;
  const SequenceAction action = kSequenceActions[code];
  switch (action) {
    case SequenceAction::Music:
      a.musicState = 1;
      return p;
    case SequenceAction::Other:
      a.escState = 0;
      HandleAsText(a, code);
      return p;
    default:
      break;
  }

  // The sequence's final character: its action, then back to text.
  a.escState = 0;
  switch (action) {
    case SequenceAction::Position: {
      StoreParameter(a);
      const int row = a.top + AtLeastOne(a.params[0]) - 1;
      const int column = a.left + AtLeastOne(a.params[1]) - 1;
      a.row = static_cast<std::int16_t>(std::min(row, static_cast<int>(a.bottom)));
      a.column = static_cast<std::int16_t>(std::min(column, static_cast<int>(a.right)));
      Locate(a);
      break;
    }
    case SequenceAction::Up:
      StoreParameter(a);
      a.row = static_cast<std::int16_t>(std::max(a.row - AtLeastOne(a.params[0]), static_cast<int>(a.top)));
      Locate(a);
      break;
    case SequenceAction::Down:
      StoreParameter(a);
      a.row = static_cast<std::int16_t>(std::min(a.row + AtLeastOne(a.params[0]), static_cast<int>(a.bottom)));
      Locate(a);
      break;
    case SequenceAction::Forward:
      StoreParameter(a);
      a.column = static_cast<std::int16_t>(std::min(a.column + AtLeastOne(a.params[0]), static_cast<int>(a.right)));
      Locate(a);
      break;
    case SequenceAction::Back:
      StoreParameter(a);
      a.column = static_cast<std::int16_t>(std::max(a.column - AtLeastOne(a.params[0]), static_cast<int>(a.left)));
      Locate(a);
      break;
    case SequenceAction::Save:
      a.savedColumn = a.column;
      a.savedRow = a.row;
      break;
    case SequenceAction::Restore:
      a.column = a.savedColumn;
      a.row = a.savedRow;
      Locate(a);
      break;
    case SequenceAction::ClearWindow:
      ClearAnsiWindow(a);
      break;
    case SequenceAction::ClearLine:
      ClearToLineEnd(a);
      break;
    case SequenceAction::Rendition:
      StoreParameter(a);
      SelectRendition(a);
      break;
    case SequenceAction::Report:
      ReportCursorPosition(a, a.column, a.row);
      break;
    default:
      break;
  }
  return p;
}

// musicState 1: ESC [ ... M has been read; only "F" opens a music string.
const std::uint8_t* AfterMusicM(AnsiState& a, const std::uint8_t* p, const std::uint8_t*) {
  const std::uint8_t code = *p++;
  if (code == 'F') {
    a.musicState = 2;
    a.musicLength = 0;
    return p;
  }
  a.musicState = 0;
  a.escState = 0;
  HandleAsText(a, code);
  return p;
}

// musicState 2: collecting a music string until shift-out (or an ESC, which
// starts a new escape). Nothing is played.
const std::uint8_t* InMusic(AnsiState& a, const std::uint8_t* p, const std::uint8_t* end) {
  while (p < end && *p != kShiftOut && *p != kEscape) {
    if (a.musicLength < kMusicTextBytes) a.musicText[a.musicLength++] = static_cast<char>(*p);
    ++p;
  }
  if (p == end) return p;
  const std::uint8_t code = *p++;
  a.musicLength = 0;
  a.musicState = 0;
  a.escState = 0;
  if (code == kEscape) HandleAsText(a, code);
  return p;
}

void Feed(AnsiState& a, const std::uint8_t* p, const std::uint8_t* end) {
  while (p < end) {
    switch (a.escState + a.musicState) {
      case 0: p = InText(a, p, end); break;
      case 1: p = AfterEscape(a, p, end); break;
      case 2: p = InSequence(a, p, end); break;
      case 3: p = AfterMusicM(a, p, end); break;
      default: p = InMusic(a, p, end); break;
    }
  }
}

// Inside a print every move only recomputes videoOffset; the CRTC is loaded
// once, here, when the print is done. The viewer keeps the hardware cursor
// hidden while it draws, so no one can see it lag behind meanwhile, and the
// cursor after the print is the same.
void FinishPrint(AnsiState& a) {
  if (a.trackCursor != 0) LoadCrtcCursor(a);
  MarkChanged(TheAdapter());
}


// Every rendition but 7 (the swap) is attribute AND keep OR set; colours keep
// everything on the monochrome display.
void BuildRenditionTable(AnsiState& a) {
  for (int v = 0; v < kRenditionCodes; ++v) {
    a.renditionKeep[v] = 0xFF;
    a.renditionSet[v] = 0;
  }
  a.renditionKeep[0] = 0;
  a.renditionSet[0] = 7;
  a.renditionSet[1] = 0x08;
  a.renditionSet[5] = 0x80;
  if (a.monochrome) return;
  for (int n = 0; n < 8; ++n) {
    a.renditionKeep[30 + n] = 0xF8;
    a.renditionSet[30 + n] = static_cast<std::uint8_t>(a.colourMap[n]);
    a.renditionKeep[40 + n] = 0x8F;
    a.renditionSet[40 + n] = static_cast<std::uint8_t>(a.colourMap[n] << 4);
  }
}

}  // namespace

void InitAnsiDisplay(AnsiState& ansi, TextScreen& textOutput) {
  ansi = AnsiState{};
  ansi.attribute = 7;
  ansi.escState = 0;
  ansi.musicState = 0;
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
  BuildRenditionTable(ansi);
  ansi.crtcPort = BiosWord(bda::kCrtcPort);
  SetAnsiWindow(ansi);
}

void SetAnsiWindow(AnsiState& ansi) {
  // The BIOS data is trusted for the shape but kept inside video memory, so
  // that no position in the window can address beyond it.
  ansi.pageOffset = static_cast<std::uint16_t>(std::min<std::size_t>(BiosWord(bda::kPageOffset) & ~1u, kVideoBytes - 160));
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
  Feed(ansi, &code, &code + 1);
  FinishPrint(ansi);
}

void AnsiPrint(AnsiState& ansi, std::string_view text) {
  if (text.empty()) return;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  Feed(ansi, bytes, bytes + text.size());
  FinishPrint(ansi);
}

void ReportCursorPosition(AnsiState& ansi, int column, int row) {
  // A number in two digits is the last two of "0" and its digits: 5 gives
  // 05, 123 gives 23.
  auto twoDigits = [](int n, char* out) {
    out[0] = static_cast<char>('0' + n / 10 % 10);
    out[1] = static_cast<char>('0' + n % 10);
  };
  char report[8] = {static_cast<char>(kEscape), '['};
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
