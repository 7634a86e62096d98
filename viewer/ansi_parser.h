// The ANSI interpreter's parser: bytes of art in, actions out. It knows the
// escape sequences art uses and nothing of the screen; the cursor, the
// window, the attribute and video memory belong to the sink that applies the
// actions. Art is untrusted: every count and length here is bounded.
#pragma once

#include <algorithm>
#include <array>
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
  Forward,  // n columns
  Back,
  Save,  // the cursor kept for Restore
  Restore,
  ClearWindow,   // blanks in the current attribute, cursor to the top-left corner
  ClearLine,     // blanks from the cursor to the right edge; the cursor stays
  Rendition,     // one select-graphic-rendition code n
  ReportCursor,  // the cursor's row and column printed as ESC [ rr ; cc R
  Music,         // text: a music string, ended; nothing plays it
};

struct AnsiAction {
  AnsiActionKind kind;
  int n = 0, m = 0;
  // Print: bytes of the input; Music: the parser's copy. Valid only while
  // the action is applied.
  std::string_view text = {};
};

// Where the actions go, one at a time and in the order of the input. The
// parser is built for each sink, so that the sink's work is inlined into it.
template <class Sink>
concept AnsiSink = requires(Sink& sink, const AnsiAction& action) {
  sink.Apply(action);
};

enum class AnsiParseState : std::uint8_t {
  Ground,      // text
  Escape,      // ESC read
  Parameters,  // ESC [ and perhaps parameters read
  MusicM,      // ESC [ ... M read: "F" opens a music string
  MusicText,   // collecting a music string
};

// What the states look bytes up in.
namespace ansi {

using Kind = AnsiActionKind;

constexpr char kBell = 7, kBackspace = 8, kTab = 9, kLineFeed = 10, kFormFeed = 12, kReturn = 13,
               kShiftOut = 14, kEscape = 27;

// Bytes the text state acts on; every other byte, control codes included,
// is a glyph.
constexpr std::array<bool, 256> kTextControls = [] {
  std::array<bool, 256> controls{};
  for (const char c : {kBell, kBackspace, kTab, kLineFeed, kFormFeed, kReturn, kEscape})
    controls[static_cast<unsigned char>(c)] = true;
  return controls;
}();

// What a control sequence's final character does with the parameters.
enum class Takes : std::uint8_t {
  None,        // sequence not known: it ends, and the character is text
  Nothing,     // a pending number is not stored, the parameters are ignored
  Count,       // n: the first parameter
  RowColumn,   // n, m: the first two
  EachNumber,  // one action per stored parameter; none stored reads as one 0
};

struct FinalRule {
  char final;
  Kind kind;
  Takes takes;
};

// clang-format off
constexpr FinalRule kFinalRules[] = {
    {'H', Kind::Position, Takes::RowColumn},   {'f', Kind::Position, Takes::RowColumn},
    {'A', Kind::Up, Takes::Count},             {'B', Kind::Down, Takes::Count},
    {'C', Kind::Forward, Takes::Count},        {'D', Kind::Back, Takes::Count},
    {'s', Kind::Save, Takes::Nothing},         {'u', Kind::Restore, Takes::Nothing},
    {'J', Kind::ClearWindow, Takes::Nothing},  {'K', Kind::ClearLine, Takes::Nothing},
    {'m', Kind::Rendition, Takes::EachNumber}, {'n', Kind::ReportCursor, Takes::Nothing},
};
// clang-format on

constexpr std::array<FinalRule, 256> kFinals = [] {
  std::array<FinalRule, 256> finals{};
  for (FinalRule& rule : finals) rule.takes = Takes::None;
  for (const FinalRule& rule : kFinalRules) finals[static_cast<unsigned char>(rule.final)] = rule;
  return finals;
}();

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace ansi

// The parser's state lives across calls and across lines: a sequence or a
// music string may be cut anywhere.
struct AnsiParser {
  AnsiParseState state = AnsiParseState::Ground;
  // Every parameter reads 1 until a number is stored in it.
  std::int16_t params[kMaxParams] = {};
  std::int16_t paramCount = 0;   // 0 to kMaxParams
  std::int16_t accumulator = 0;  // the number being read, below 10 x kNumberLimit
  bool digitSeen = false;        // a digit came since the last store
  char musicText[kMusicTextBytes] = {};
  std::int16_t musicLength = 0;

  // Every byte of `input`, first to last; the actions go to `sink`.
  template <AnsiSink Sink>
  void Feed(std::string_view input, Sink& sink);
  // What the current state reads from `p` (before `end`); returns where the
  // next read starts.
  template <AnsiSink Sink>
  const char* Step(const char* p, const char* end, Sink& sink);

  // The state as two numbers: 0 text, 1 after ESC, 2 inside a sequence; and
  // 0 no music, 1 "M" seen, 2 collecting a music string.
  int EscState() const;
  int MusicState() const;

 private:
  using Kind = AnsiActionKind;
  using State = AnsiParseState;

  // One function per state: each reads from `p` (before `end`) and returns
  // where the next read starts. A byte that ends a state and is "handled as
  // text" is left unread: the ground state reads it next, which is the same.
  template <AnsiSink Sink>
  const char* Ground(const char* p, const char* end, Sink& sink);
  const char* Escape(const char* p);
  template <AnsiSink Sink>
  const char* Parameters(const char* p, const char* end, Sink& sink);
  const char* MusicM(const char* p);
  template <AnsiSink Sink>
  const char* MusicText(const char* p, const char* end, Sink& sink);

  // A pending number goes into the next parameter.
  void Store();
  // The first parameter, or 1 when it is 0; the second likewise.
  int First() const;
  int Second() const;
};

template <AnsiSink Sink>
void AnsiParser::Feed(std::string_view input, Sink& sink) {
  const char* p = input.data();
  const char* const end = p + input.size();
  while (p < end) p = Step(p, end, sink);
}

template <AnsiSink Sink>
inline const char* AnsiParser::Step(const char* p, const char* end, Sink& sink) {
  switch (state) {
    case State::Ground: return Ground(p, end, sink);
    case State::Escape: return Escape(p);
    case State::Parameters: return Parameters(p, end, sink);
    case State::MusicM: return MusicM(p);
    case State::MusicText: return MusicText(p, end, sink);
  }
  return end;
}

// Text: a run of glyphs is one action; a control acts.
template <AnsiSink Sink>
inline const char* AnsiParser::Ground(const char* p, const char* end, Sink& sink) {
  const char* const run =
      std::find_if(p, end, [](char c) { return ansi::kTextControls[static_cast<unsigned char>(c)]; });
  if (run != p) {
    sink.Apply({Kind::Print, 0, 0, std::string_view(p, static_cast<std::size_t>(run - p))});
    return run;
  }
  switch (*p) {
    case ansi::kEscape: state = State::Escape; break;
    case ansi::kReturn: sink.Apply({Kind::CarriageReturn}); break;
    case ansi::kLineFeed: sink.Apply({Kind::LineFeed}); break;
    // At the left edge nothing happens, as with ESC [ D.
    case ansi::kBackspace: sink.Apply({Kind::Back, 1}); break;
    case ansi::kTab: sink.Apply({Kind::Tab}); break;
    case ansi::kBell: sink.Apply({Kind::Bell}); break;
    case ansi::kFormFeed:
      // The attribute's reset, then the window cleared in it.
      sink.Apply({Kind::Rendition, 0});
      sink.Apply({Kind::ClearWindow});
      break;
  }
  return p + 1;
}

// ESC has been read; it is never shown. Only "[" opens a sequence.
inline const char* AnsiParser::Escape(const char* p) {
  if (*p != '[') {
    state = State::Ground;
    return p;
  }
  state = State::Parameters;
  std::fill(std::begin(params), std::end(params), 1);
  paramCount = 0;
  accumulator = 0;
  digitSeen = false;
  return p + 1;
}

// ESC [ and perhaps parameters have been read: digits and separators up to
// the final character.
template <AnsiSink Sink>
inline const char* AnsiParser::Parameters(const char* p, const char* end, Sink& sink) {
  for (; p < end && (ansi::IsDigit(*p) || *p == ';'); ++p) {
    if (*p == ';') {
      Store();
      continue;
    }
    if (accumulator >= kNumberLimit) {
      // The sequence is abandoned and the digit shows.
      state = State::Ground;
      return p;
    }
    accumulator = static_cast<std::int16_t>(accumulator * 10 + (*p - '0'));
    digitSeen = true;
  }
  if (p == end) return p;
  const char code = *p;
  if (code == 'M') {
    // Its parameters are swallowed.
    state = State::MusicM;
    return p + 1;
  }
  state = State::Ground;
  const ansi::FinalRule& rule = ansi::kFinals[static_cast<unsigned char>(code)];
  switch (rule.takes) {
    case ansi::Takes::None: return p;
    case ansi::Takes::Nothing: sink.Apply({rule.kind}); break;
    case ansi::Takes::Count:
      Store();
      sink.Apply({rule.kind, First()});
      break;
    case ansi::Takes::RowColumn:
      Store();
      sink.Apply({rule.kind, First(), Second()});
      break;
    case ansi::Takes::EachNumber:
      Store();
      if (paramCount == 0) sink.Apply({rule.kind, 0});
      for (int i = 0; i < paramCount; ++i) sink.Apply({rule.kind, params[i]});
      break;
  }
  return p + 1;
}

// ESC [ ... M has been read: only "F" opens a music string.
inline const char* AnsiParser::MusicM(const char* p) {
  if (*p != 'F') {
    state = State::Ground;
    return p;
  }
  state = State::MusicText;
  musicLength = 0;
  return p + 1;
}

// Collected until shift-out, or until an ESC, which then starts a new escape.
template <AnsiSink Sink>
inline const char* AnsiParser::MusicText(const char* p, const char* end, Sink& sink) {
  for (; p < end && *p != ansi::kShiftOut && *p != ansi::kEscape; ++p) {
    if (musicLength < kMusicTextBytes) musicText[musicLength++] = *p;
  }
  if (p == end) return p;
  sink.Apply({Kind::Music, 0, 0, std::string_view(musicText, static_cast<std::size_t>(musicLength))});
  musicLength = 0;
  state = State::Ground;
  return *p == ansi::kShiftOut ? p + 1 : p;
}

// Only after digits, and only the first kMaxParams: a separator with no
// digits before it creates no parameter, and digits past the last one go on
// adding up (so the number limit still applies to them).
inline void AnsiParser::Store() {
  if (paramCount >= kMaxParams || !digitSeen) return;
  params[paramCount++] = accumulator;
  accumulator = 0;
  digitSeen = false;
}

inline int AnsiParser::First() const { return params[0] == 0 ? 1 : params[0]; }
inline int AnsiParser::Second() const { return params[1] == 0 ? 1 : params[1]; }

inline int AnsiParser::EscState() const {
  switch (state) {
    case State::Ground: return 0;
    case State::Escape: return 1;
    default: return 2;
  }
}

inline int AnsiParser::MusicState() const {
  switch (state) {
    case State::MusicM: return 1;
    case State::MusicText: return 2;
    default: return 0;
  }
}

}  // namespace skw
