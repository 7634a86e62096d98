// The ANSI interpreter's parser: bytes of art in, actions out. It knows the
// escape sequences art uses and nothing of the screen; the cursor, the
// window, the attribute and video memory belong to the sink that applies the
// actions. Art is untrusted: every count and length here is bounded.
#pragma once

#include <cstdint>
#include <string_view>

namespace skw {

// The most of a music string kept; the rest is dropped, since nothing plays
// it and art is untrusted input.
inline constexpr int kMusicTextBytes = 256;
// Parameters stored per control sequence; later numbers are read but dropped.
inline constexpr int kMaxParams = 10;
// A number inside a sequence stops growing here: the next digit abandons the
// sequence and shows.
inline constexpr int kNumberLimit = 199;

enum class AnsiActionKind : std::uint8_t {
  Print,           // text: glyphs stored at the cursor, wrapping at the right edge
  CarriageReturn,  // to the left edge
  LineFeed,        // one row down, scrolling at the bottom
  Tab,             // to the next multiple of 8 (column (c div 8) x 8 + 8), at most the right edge
  Bell,            // a short tone
  Position,        // to row n, column m of the window (both 1 or more), kept inside it
  Up,              // n rows (1 or more), kept inside the window: moves never scroll
  Down,
  Forward,         // n columns
  Back,
  Save,            // the cursor kept for Restore
  Restore,
  ClearWindow,     // blanks in the current attribute, cursor to the top-left corner
  ClearLine,       // blanks from the cursor to the right edge; the cursor stays
  Rendition,       // one select-graphic-rendition code n
  ReportCursor,    // the cursor's row and column printed as ESC [ rr ; cc R
  Music,           // text: a music string, ended; nothing plays it
};

struct AnsiAction {
  AnsiActionKind kind;
  int n = 0, m = 0;
  // Print: bytes of the input; Music: the parser's copy. Valid only while
  // the action is applied.
  std::string_view text = {};
};

// Where the actions go, one at a time and in the order of the input.
class AnsiSink {
 public:
  virtual void Apply(const AnsiAction& action) = 0;

 protected:
  ~AnsiSink() = default;
};

enum class AnsiParseState : std::uint8_t {
  Ground,      // text
  Escape,      // ESC read
  Parameters,  // ESC [ and perhaps parameters read
  MusicM,      // ESC [ ... M read: "F" opens a music string
  MusicText,   // collecting a music string
};

// The parser's state lives across calls and across lines: a sequence or a
// music string may be cut anywhere.
struct AnsiParser {
  AnsiParseState state = AnsiParseState::Ground;
  // Every parameter reads 1 until a number is stored in it.
  std::int16_t params[kMaxParams] = {};
  std::int16_t paramCount = 0;  // 0 to kMaxParams
  std::int16_t accumulator = 0;  // the number being read, below 10 x kNumberLimit
  bool digitSeen = false;        // a digit came since the last store
  char musicText[kMusicTextBytes] = {};
  std::int16_t musicLength = 0;

  // Every byte of `input`, first to last; the actions go to `sink`.
  void Feed(std::string_view input, AnsiSink& sink);

  // The state as two numbers: 0 text, 1 after ESC, 2 inside a sequence; and
  // 0 no music, 1 "M" seen, 2 collecting a music string.
  int EscState() const;
  int MusicState() const;

 private:
  // One function per state: each reads from `p` (before `end`) and returns
  // where the next read starts. A byte that ends a state and is "handled as
  // text" is left unread: the ground state reads it next, which is the same.
  const char* Ground(const char* p, const char* end, AnsiSink& sink);
  const char* Escape(const char* p);
  const char* Parameters(const char* p, AnsiSink& sink);
  const char* MusicM(const char* p);
  const char* MusicText(const char* p, const char* end, AnsiSink& sink);

  // A pending number goes into the next parameter.
  void Store();
  // The first parameter, or 1 when it is 0; the second likewise.
  int First() const;
  int Second() const;
};

}  // namespace skw
