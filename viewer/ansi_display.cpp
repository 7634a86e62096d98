#include "viewer/ansi_display.h"

#include <algorithm>
#include <array>
#include <bit>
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

// A count or coordinate of 0 means 1, as an absent one does.
int AtLeastOne(std::int16_t value) { return value == 0 ? 1 : value; }

// `cells` blanks in `attribute`.
void Blank(std::uint8_t* cell, int cells, unsigned attribute) {
  const std::uint16_t blank = static_cast<std::uint16_t>(' ' | attribute << 8);
  int i = 0;
#if defined(__SSE2__)
  const __m128i blanks = _mm_set1_epi16(static_cast<short>(blank));
  for (; i + 8 <= cells; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + 2 * i), blanks);
#endif
  for (; i < cells; ++i) std::memcpy(cell + 2 * i, &blank, 2);
}

// Bytes that go on a control sequence's parameters: digits and ";".
constexpr std::array<bool, 256> kParameterBytes = [] {
  std::array<bool, 256> bytes{};
  for (int c = '0'; c <= '9'; ++c) bytes[c] = true;
  bytes[';'] = true;
  return bytes;
}();

// The attribute after one rendition v, without a branch on v.
inline unsigned Render(const AnsiState& a, unsigned attribute, int v) {
  const int entry = std::min(v, kRenditionCodes);
  // 7: foreground and background swap; bright and blink stay.
  const unsigned swapped = (attribute & 0x88) | ((attribute & 0x07) << 4) | ((attribute & 0x70) >> 4);
  const unsigned mapped = (attribute & a.renditionKeep[entry]) | a.renditionSet[entry];
  return v == 7 ? swapped : mapped;
}

// A print that scrolls more than once goes on in this buffer instead of
// moving the whole window in video memory at every scroll: the window's rows
// lie in it one after the other, a scroll only moves the window's start one
// row on, and the rows are moved back to the front when the end is reached.
// Video memory gets the window back when the print ends. The slack after the
// end lets a run's cell store reach past the last cell.
constexpr std::size_t kScrollBufferBytes = 64 * 1024;
constexpr std::size_t kStoreSlack = 32;
alignas(64) std::uint8_t gScrollBuffer[kScrollBufferBytes + kStoreSlack];

#if defined(__SSE2__)
// The first k of up to 32 bytes are set in the bytes from kPrefix + 32 - k:
// a mask of any length without a branch on it.
alignas(16) constexpr std::uint8_t kPrefix[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// How many bytes the marks cover, and how far into them the reading may go
// so that 16 bytes are always left to look at.
constexpr int kMarkedBytes = 64;
constexpr int kMarkedReach = kMarkedBytes - 16;

// What each of 64 bytes is, one bit per byte: a byte below 32 (every text
// control is one; the few others are glyphs that art hardly uses, taken one
// at a time), an ESC, and a byte that is no parameter byte (the final
// character of a sequence). With these the interpreter finds where a run of
// glyphs or a sequence ends by a shift and a count of zeros, instead of
// looking at each byte in turn.
struct Marks {
  std::uint64_t low = 0, escapes = 0, finals = 0;
};

inline Marks MarkBytes(const std::uint8_t* at) {
  Marks marks;
  for (int block = 0; block < kMarkedBytes / 16; ++block) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * block));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(31)), bytes);
    const __m128i escapes = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kEscape));
    const __m128i digits = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i parameters = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(digits, _mm_set1_epi8(9)), digits),
                                            _mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')));
    const int shift = 16 * block;
    marks.low |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(low))) << shift;
    marks.escapes |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(escapes))) << shift;
    marks.finals |= static_cast<std::uint64_t>(~static_cast<unsigned>(_mm_movemask_epi8(parameters)) & 0xFFFF)
                    << shift;
  }
  return marks;
}

// Stores n (1 to 16) glyphs as cells of the attribute broadcast in
// `attributes`. The 16 cells are formed in registers and blended over the
// cells they replace, so a run costs no branch per byte and the cells after
// it keep what they held. 32 bytes from `cell` and 16 from `glyphs` must be
// addressable.
inline void StoreCells(std::uint8_t* cell, const std::uint8_t* glyphs, int n, __m128i attributes) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(glyphs));
  const std::uint8_t* const take = kPrefix + 32 - 2 * n;
  const __m128i takeLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(take));
  const __m128i takeHigh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(take + 16));
  __m128i* const low = reinterpret_cast<__m128i*>(cell);
  __m128i* const high = low + 1;
  const __m128i oldLow = _mm_loadu_si128(low), oldHigh = _mm_loadu_si128(high);
  _mm_storeu_si128(low, _mm_or_si128(_mm_and_si128(takeLow, _mm_unpacklo_epi8(bytes, attributes)),
                                     _mm_andnot_si128(takeLow, oldLow)));
  _mm_storeu_si128(high, _mm_or_si128(_mm_and_si128(takeHigh, _mm_unpackhi_epi8(bytes, attributes)),
                                      _mm_andnot_si128(takeHigh, oldHigh)));
}

// A control sequence's bytes after the ESC, from "[" to the final
// character, zero-padded to 16: the name it is remembered by. The bytes tell
// the length too, as only the final is no parameter byte.
struct SequenceKey {
  std::uint64_t low = 0, high = 0;
  int length = 0;
};

inline SequenceKey KeyOf(const std::uint8_t* at, int length) {
  const __m128i bytes = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPrefix + 32 - length)));
  return {static_cast<std::uint64_t>(_mm_cvtsi128_si64(bytes)),
          static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bytes, bytes))), length};
}

// The set of two entries a sequence may be remembered in.
inline KnownSequence* KnownSet(AnsiState& a, const SequenceKey& key) {
  constexpr int kSetBits = std::countr_zero(static_cast<unsigned>(kKnownSequenceSets));
  const std::uint64_t h = (key.low ^ key.high) * 0x9E3779B97F4A7C15ull;
  return &a.known[2 * static_cast<unsigned>(h >> (64 - kSetBits))];
}

inline bool Matches(const KnownSequence& known, const SequenceKey& key) {
  return known.low == key.low && known.high == key.high;
}
#endif

// The parser's states: escState + musicState, as the music states exist only
// inside a sequence.
enum ParserState : int { kText = 0, kAfterEscape = 1, kInSequence = 2, kAfterMusicM = 3, kInMusic = 4 };

// The helpers inside Feed share its local state; a helper left out of line
// would force that state out of the registers for the whole pass.
#define SKW_INLINE __attribute__((always_inline))

// The interpreter proper: one pass over [p, end) with the cursor, the
// attribute and the parser in local variables, written back to the state
// before anything outside looks at it and when the pass ends. Each parser
// state is a label, so a transition is a jump. A byte that ends a state and
// is then "handled as text" is not taken: the text state takes it next,
// which is the same thing.
// Built twice, and the one the processor can run chosen when the program
// loads: with AVX2 the same code takes fewer instructions.
__attribute__((target_clones("avx2", "default"))) void Feed(AnsiState& a, const std::uint8_t* p, const std::uint8_t* const end) {
  const int left = a.left, right = a.right, top = a.top, bottom = a.bottom;
  const int rowBytes = a.bytesPerRow;
  const std::size_t windowBytes = static_cast<std::size_t>(bottom - top + 1) * rowBytes;
  std::uint8_t* const videoWindow = a.video + a.pageOffset + (top - 1) * rowBytes;
  // Only a window of whole rows scrolls in the scroll buffer.
  const bool wholeRows = left == 1 && right * 2 == rowBytes && windowBytes <= kScrollBufferBytes / 2;

  std::uint8_t* window = videoWindow;  // row `top`, column 1
  bool buffered = false;
  int scrollsInVideo = 0;

  int row = a.row, column = a.column;
  unsigned attribute = a.attribute;
  int state = a.escState + a.musicState;
  int accumulator = a.accumulator, count = a.paramCount, seen = a.digitSeen;
  // The cursor's cell, and the end of its row (the cell after column
  // `right`): a run checks its room against that, and `column` is brought up
  // to date from the cell only where it is needed.
  std::uint8_t* cell = nullptr;
  std::uint8_t* rowEnd = nullptr;
  std::uint8_t code = 0;

#if defined(__SSE2__)
  // Cells are stored 16 at a time where 32 bytes after any cell of the
  // window are addressable: always in the scroll buffer, and in video
  // memory unless the window ends at its very end.
  const bool vectorInVideo = videoWindow + windowBytes + kStoreSlack <= a.video + kVideoBytes;
  bool vectorCells = vectorInVideo;
  __m128i attributes = _mm_set1_epi8(static_cast<char>(attribute));
  // The marks of the 64 bytes from markBase, taken from `marked`: the input
  // itself, or, for its last bytes, a copy padded with CR (a control and no
  // parameter byte, so nothing runs past the end).
  const std::uint8_t* markBase = p;
  const std::uint8_t* marked = p;
  alignas(16) std::uint8_t padded[kMarkedBytes + 16];
  Marks marks;
  // The set a sequence being parsed goes into, when it is one to remember:
  // it takes the first entry, the one there moves to the second.
  KnownSequence* learning = nullptr;
  SequenceKey learnedKey;
  const std::uint8_t* sequenceStart = nullptr;
#endif

  auto locate = [&]() SKW_INLINE {
    rowEnd = window + (row - top) * rowBytes + right * 2;
    cell = rowEnd - (right - column + 1) * 2;
  };
  auto syncColumn = [&]() SKW_INLINE { column = right + 1 - static_cast<int>(rowEnd - cell) / 2; };
  auto writeBack = [&]() SKW_INLINE {
    syncColumn();
    a.row = static_cast<std::int16_t>(row);
    a.column = static_cast<std::int16_t>(column);
    a.attribute = static_cast<std::uint8_t>(attribute);
    a.escState = static_cast<std::int16_t>(state == kText ? 0 : state == kAfterEscape ? 1 : 2);
    a.musicState = static_cast<std::int16_t>(state >= kAfterMusicM ? state - 2 : 0);
    a.accumulator = static_cast<std::int16_t>(accumulator);
    a.paramCount = static_cast<std::int16_t>(count);
    a.digitSeen = static_cast<std::int16_t>(seen);
    Locate(a);
  };
  auto useVideo = [&]() SKW_INLINE {
    window = videoWindow;
    buffered = false;
#if defined(__SSE2__)
    vectorCells = vectorInVideo;
#endif
  };
  auto useBuffer = [&]() SKW_INLINE {
    window = gScrollBuffer;
    buffered = true;
#if defined(__SSE2__)
    vectorCells = true;
#endif
  };
  // Video memory gets the window back from the scroll buffer.
  auto settle = [&]() SKW_INLINE {
    if (!buffered) return;
    std::memcpy(videoWindow, window, windowBytes);
    syncColumn();
    useVideo();
    locate();
  };
  auto scroll = [&]() SKW_INLINE {
    if (!wholeRows) {
      a.attribute = static_cast<std::uint8_t>(attribute);
      ScrollWindowUp(a, 1);
      return;
    }
    const std::size_t keptBytes = windowBytes - rowBytes;
    if (buffered) {
      window += rowBytes;
      if (__builtin_expect(window + windowBytes > gScrollBuffer + kScrollBufferBytes, 0)) {
        std::memmove(gScrollBuffer, window, keptBytes);
        window = gScrollBuffer;
      }
    } else if (scrollsInVideo == 0) {
      // One scroll in a print (the viewer's lines) is cheapest in place.
      std::memmove(window, window + rowBytes, keptBytes);
      ++scrollsInVideo;
    } else {
      std::memcpy(gScrollBuffer, window + rowBytes, keptBytes);
      useBuffer();
    }
#if defined(__SSE2__)
    if (rowBytes == 160) {
      // The usual 80 columns: ten stores.
      const __m128i blanks = _mm_set1_epi16(static_cast<short>(' ' | attribute << 8));
      __m128i* const row = reinterpret_cast<__m128i*>(window + keptBytes);
#pragma GCC unroll 10
      for (int i = 0; i < 10; ++i) _mm_storeu_si128(row + i, blanks);
      return;
    }
#endif
    Blank(window + keptBytes, rowBytes / 2, attribute);
  };
  // The next row, scrolling at the bottom.
  auto lineFeed = [&]() SKW_INLINE {
    if (++row > bottom) {
      row = bottom;
      scroll();
    }
    locate();
  };
  auto clearWindow = [&]() SKW_INLINE {
    // Every cell of the window is blanked: what the scroll buffer held is
    // no longer needed.
    useVideo();
    writeBack();
    ClearAnsiWindow(a);
    row = a.row;
    column = a.column;
    locate();
  };
  // The parameter store: only after digits, ten at most.
  auto store = [&]() SKW_INLINE {
    const bool stored = count < kMaxParams && seen != 0;
    a.params[count] = static_cast<std::int16_t>(stored ? accumulator : a.params[count]);
    count += stored;
    accumulator = stored ? 0 : accumulator;
    seen = stored ? 0 : seen;
  };
#if defined(__SSE2__)
  auto mark = [&](const std::uint8_t* at) SKW_INLINE {
    markBase = at;
    marked = at;
    // 16 more than the marks cover, for the bytes of a sequence found at
    // their reach.
    if (end - at < kMarkedBytes + 16) {
      std::memset(padded, '\r', sizeof padded);
      std::memcpy(padded, at, static_cast<std::size_t>(end - at));
      marked = padded;
    }
    marks = MarkBytes(marked);
  };
  // Where p is in the marks, marking afresh when too few bytes are left.
  auto markIndex = [&]() SKW_INLINE {
    if (static_cast<std::size_t>(p - markBase) > kMarkedReach) mark(p);
    return static_cast<int>(p - markBase);
  };
  if (p < end) mark(p);
  // The window at the end of video memory: all of the print in the buffer.
  if (!vectorInVideo && wholeRows) {
    std::memcpy(gScrollBuffer, videoWindow, windowBytes);
    useBuffer();
  }
#endif

  locate();
  switch (state) {
    case kText: goto text;
    case kAfterEscape: goto afterEscape;
    case kInSequence: goto inSequence;
    case kAfterMusicM: goto afterMusicM;
    default: goto inMusic;
  }

text:
  // A run of printable bytes is the hot path: where it ends comes from the
  // marks, its cells are stored 16 at a time, and the room left on the row is
  // checked once per run.
#if defined(__SSE2__)
  attributes = _mm_set1_epi8(static_cast<char>(attribute));
#endif
  while (p < end) {
#if defined(__SSE2__)
    const int at = markIndex();
    // Up to 16 glyphs at a time: bit 16 stands in for a control there.
    const int glyphs = std::countr_zero((marks.low >> at) | (1ull << 16));
    if (glyphs > 0) {
      // A branch, not a select: the run's length is then known before the
      // room on the row is, and the input goes on without waiting for it.
      int n = glyphs;
      if (__builtin_expect(2 * n > rowEnd - cell, 0)) n = static_cast<int>(rowEnd - cell) / 2;
      if (vectorCells) {
        StoreCells(cell, marked + at, n, attributes);
      } else {
        for (int i = 0; i < n; ++i) {
          cell[2 * i] = marked[at + i];
          cell[2 * i + 1] = static_cast<std::uint8_t>(attribute);
        }
      }
#else
    int n = 0;
    while (2 * n < rowEnd - cell && p + n < end && kTextActions[p[n]] == TextAction::Write) {
      cell[2 * n] = p[n];
      cell[2 * n + 1] = static_cast<std::uint8_t>(attribute);
      ++n;
    }
    if (n > 0) {
#endif
      p += n;
      cell += 2 * n;
      if (cell == rowEnd) {
        // Writing in the last column moves to the next row at once.
        column = left;
        lineFeed();
      }
      continue;
    }
    // *p is below 32: a text control, or now and then a glyph. Art has an
    // escape every few characters: that first.
#if defined(__SSE2__)
    if ((marks.escapes >> at) & 1) {
      // Most sequences of art were met before: looked up here by their
      // bytes, "[" included, without leaving the loop. Their length comes
      // from the marks, not from the entry, so that the input need not wait
      // for the lookup. The bytes after the ESC are in the marks' bytes
      // (CR past the end), up to the reach and 16 beyond.
      const int length = std::countr_zero((marks.finals >> (at + 2)) | (1ull << kMarkedReach)) + 2;
      if (length <= 16 && length < end - p) {
        const SequenceKey key = KeyOf(marked + at + 1, length);
        KnownSequence* const set = KnownSet(a, key);
        const KnownSequence* const known =
            Matches(set[0], key) ? &set[0] : Matches(set[1], key) ? &set[1] : nullptr;
        if (known) {
          p += 1 + length;
          a.finalChar = p[-1];
          attribute = (attribute & known->keep) | known->set;
          attributes = _mm_set1_epi8(static_cast<char>(attribute));
          cell = std::min(cell + 2 * known->forward, rowEnd - 2);
          continue;
        }
        // Parsed byte by byte, and remembered when it is of a kind to
        // remember.
        if (marked[at + 1] == '[') {
          learning = set;
          learnedKey = key;
          sequenceStart = p + 1;
        }
      }
#else
    if (*p == kEscape) {
#endif
      ++p;
      goto afterEscape;
    }
    switch (kTextActions[*p++]) {
      case TextAction::Return:
        column = left;
        locate();
        break;
      case TextAction::LineFeed:
        syncColumn();
        lineFeed();
        break;
      case TextAction::Backspace:
        syncColumn();
        if (column > left) cell -= 2;
        break;
      case TextAction::Tab:
        syncColumn();
        column = std::min(column / 8 * 8 + 8, right);
        locate();
        break;
      case TextAction::FormFeed:
        attribute = 7;
#if defined(__SSE2__)
        attributes = _mm_set1_epi8(static_cast<char>(attribute));
#endif
        clearWindow();
        break;
      case TextAction::Bell:
        settle();
        writeBack();
        PlayTone(3140, 1.25);
        break;
      case TextAction::Write:
        // A glyph below 32, which ends a run of the marks but shows.
        cell[0] = p[-1];
        cell[1] = static_cast<std::uint8_t>(attribute);
        cell += 2;
        if (cell == rowEnd) {
          column = left;
          lineFeed();
        }
        break;
      case TextAction::Escape:
        // Taken above.
        break;
    }
  }
  state = kText;
  goto done;

afterEscape:
  // ESC has just been read; it is never shown.
  if (p == end) {
    state = kAfterEscape;
    goto done;
  }
  if (*p != '[') goto text;
  ++p;
  accumulator = 0;
  seen = 0;
  count = 0;
  std::memcpy(a.params, kFreshParams, sizeof a.params);

inSequence:
  // ESC [ and perhaps parameters have been read; params has an eleventh
  // entry, so that the store can always write at count.
  for (;;) {
    if (p == end) {
      state = kInSequence;
      goto done;
    }
    code = *p;
    if (!kParameterBytes[code]) break;
    ++p;
    const unsigned digit = code - '0';
    const bool isDigit = digit <= 9;
    if (isDigit && accumulator >= kNumberLimit) {
      // The sequence is abandoned and the digit shows.
      a.finalChar = code;
      --p;
#if defined(__SSE2__)
      learning = nullptr;
#endif
      goto text;
    }
    // A separator stores, when digits came before it and fewer than ten are
    // stored; a digit goes on with the number.
    const bool stored = !isDigit & (count < kMaxParams) & (seen != 0);
    a.params[count] = static_cast<std::int16_t>(stored ? accumulator : a.params[count]);
    count += stored;
    accumulator = isDigit ? accumulator * 10 + static_cast<int>(digit) : stored ? 0 : accumulator;
    seen = isDigit ? -1 : stored ? 0 : seen;
  }
  // The sequence's final character: its action, then back to text.
  ++p;
  a.finalChar = code;
  syncColumn();
  switch (kSequenceActions[code]) {
    case SequenceAction::Rendition: {
      store();
      // A bare ESC [ m resets.
      if (count == 0) {
        a.params[0] = 0;
        count = 1;
      }
      // The renditions in order; all but the swap come down to one AND and
      // one OR, which is what is remembered.
      unsigned keep = 0xFF, set = 0;
      bool swaps = false;
      for (int i = 0; i < count; ++i) {
        const int v = a.params[i];
        attribute = Render(a, attribute, v);
        const int entry = std::min(v, kRenditionCodes);
        keep &= a.renditionKeep[entry];
        set = (set & a.renditionKeep[entry]) | a.renditionSet[entry];
        swaps = swaps || v == 7;
      }
#if defined(__SSE2__)
      if (learning && !swaps && p - sequenceStart == learnedKey.length) {
        learning[1] = learning[0];
        learning[0] = {learnedKey.low, learnedKey.high, static_cast<std::uint8_t>(keep),
                       static_cast<std::uint8_t>(set), 0};
      }
#endif
      break;
    }
    case SequenceAction::Forward: {
      store();
      const int forward = AtLeastOne(a.params[0]);
      column = std::min(column + forward, right);
      locate();
#if defined(__SSE2__)
      if (learning && p - sequenceStart == learnedKey.length) {
        learning[1] = learning[0];
        learning[0] = {learnedKey.low, learnedKey.high, 0xFF, 0, static_cast<std::int16_t>(forward)};
      }
#endif
      break;
    }
    case SequenceAction::Back:
      store();
      column = std::max(column - AtLeastOne(a.params[0]), left);
      locate();
      break;
    case SequenceAction::Up:
      store();
      row = std::max(row - AtLeastOne(a.params[0]), top);
      locate();
      break;
    case SequenceAction::Down:
      store();
      row = std::min(row + AtLeastOne(a.params[0]), bottom);
      locate();
      break;
    case SequenceAction::Position:
      store();
      row = std::min(top + AtLeastOne(a.params[0]) - 1, bottom);
      column = std::min(left + AtLeastOne(a.params[1]) - 1, right);
      locate();
      break;
    case SequenceAction::Save:
      a.savedColumn = static_cast<std::int16_t>(column);
      a.savedRow = static_cast<std::int16_t>(row);
      break;
    case SequenceAction::Restore:
      column = a.savedColumn;
      row = a.savedRow;
      locate();
      break;
    case SequenceAction::ClearWindow:
      state = kText;
      clearWindow();
      break;
    case SequenceAction::ClearLine:
      Blank(cell, right - column + 1, attribute);
      break;
    case SequenceAction::Report:
      state = kText;
      settle();
      writeBack();
      ReportCursorPosition(a, column, row);
      break;
    case SequenceAction::Music:
#if defined(__SSE2__)
      learning = nullptr;
#endif
      goto afterMusicM;
    case SequenceAction::Other:
      // The sequence ends and the code is handled as text.
      --p;
      break;
    case SequenceAction::Digit:
    case SequenceAction::Separator:
      break;
  }
#if defined(__SSE2__)
  learning = nullptr;
#endif
  goto text;

afterMusicM:
  // ESC [ ... M has been read; only "F" opens a music string.
  if (p == end) {
    state = kAfterMusicM;
    goto done;
  }
  if (*p != 'F') goto text;
  ++p;
  a.musicLength = 0;

inMusic:
  // Collected until shift-out, or an ESC, which starts a new escape. Nothing
  // is played.
  while (p < end && *p != kShiftOut && *p != kEscape) {
    if (a.musicLength < kMusicTextBytes) a.musicText[a.musicLength++] = static_cast<char>(*p);
    ++p;
  }
  if (p == end) {
    state = kInMusic;
    goto done;
  }
  if (*p == kShiftOut) ++p;
  a.musicLength = 0;
  goto text;

done:
  settle();
  writeBack();
}

#undef SKW_INLINE

// Inside a print every move only recomputes the cursor cell; the CRTC is
// loaded once, here, when the print is done. The viewer keeps the hardware
// cursor hidden while it draws, so no one can see it lag behind meanwhile,
// and the cursor after the print is the same.
void FinishPrint(AnsiState& a) {
  if (a.trackCursor != 0) LoadCrtcCursor(a);
  MarkChanged(TheAdapter());
}

// Every rendition but 7 (the swap) is attribute AND keep OR set; colours keep
// everything on the monochrome display.
void BuildRenditionTable(AnsiState& a) {
  for (int v = 0; v <= kRenditionCodes; ++v) {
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
