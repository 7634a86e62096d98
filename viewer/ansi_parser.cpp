#include "viewer/ansi_parser.h"

#include <algorithm>
#include <array>

namespace skw {
namespace {

using Kind = AnsiActionKind;
using State = AnsiParseState;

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

constexpr FinalRule kFinalRules[] = {
    {'H', Kind::Position, Takes::RowColumn},   {'f', Kind::Position, Takes::RowColumn},
    {'A', Kind::Up, Takes::Count},             {'B', Kind::Down, Takes::Count},
    {'C', Kind::Forward, Takes::Count},        {'D', Kind::Back, Takes::Count},
    {'s', Kind::Save, Takes::Nothing},         {'u', Kind::Restore, Takes::Nothing},
    {'J', Kind::ClearWindow, Takes::Nothing},  {'K', Kind::ClearLine, Takes::Nothing},
    {'m', Kind::Rendition, Takes::EachNumber}, {'n', Kind::ReportCursor, Takes::Nothing},
};

constexpr std::array<FinalRule, 256> kFinals = [] {
  std::array<FinalRule, 256> finals{};
  for (FinalRule& rule : finals) rule.takes = Takes::None;
  for (const FinalRule& rule : kFinalRules) finals[static_cast<unsigned char>(rule.final)] = rule;
  return finals;
}();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void AnsiParser::Feed(std::string_view input, AnsiSink& sink) {
  const char* p = input.data();
  const char* const end = p + input.size();
  while (p < end) {
    switch (state) {
      case State::Ground: p = Ground(p, end, sink); break;
      case State::Escape: p = Escape(p); break;
      case State::Parameters: p = Parameters(p, sink); break;
      case State::MusicM: p = MusicM(p); break;
      case State::MusicText: p = MusicText(p, end, sink); break;
    }
  }
}

// Text: a run of glyphs is one action; a control acts.
const char* AnsiParser::Ground(const char* p, const char* end, AnsiSink& sink) {
  const char* const run = std::find_if(p, end, [](char c) { return kTextControls[static_cast<unsigned char>(c)]; });
  if (run != p) {
    sink.Apply({Kind::Print, 0, 0, std::string_view(p, static_cast<std::size_t>(run - p))});
    return run;
  }
  switch (*p) {
    case kEscape: state = State::Escape; break;
    case kReturn: sink.Apply({Kind::CarriageReturn}); break;
    case kLineFeed: sink.Apply({Kind::LineFeed}); break;
    // At the left edge nothing happens, as with ESC [ D.
    case kBackspace: sink.Apply({Kind::Back, 1}); break;
    case kTab: sink.Apply({Kind::Tab}); break;
    case kBell: sink.Apply({Kind::Bell}); break;
    case kFormFeed:
      // The attribute's reset, then the window cleared in it.
      sink.Apply({Kind::Rendition, 0});
      sink.Apply({Kind::ClearWindow});
      break;
  }
  return p + 1;
}

// ESC has been read; it is never shown. Only "[" opens a sequence.
const char* AnsiParser::Escape(const char* p) {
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

// ESC [ and perhaps parameters have been read.
const char* AnsiParser::Parameters(const char* p, AnsiSink& sink) {
  const char code = *p;
  if (IsDigit(code)) {
    if (accumulator >= kNumberLimit) {
      // The sequence is abandoned and the digit shows.
      state = State::Ground;
      return p;
    }
    accumulator = static_cast<std::int16_t>(accumulator * 10 + (code - '0'));
    digitSeen = true;
    return p + 1;
  }
  if (code == ';') {
    Store();
    return p + 1;
  }
  if (code == 'M') {
    // Its parameters are swallowed.
    state = State::MusicM;
    return p + 1;
  }
  state = State::Ground;
  const FinalRule& rule = kFinals[static_cast<unsigned char>(code)];
  switch (rule.takes) {
    case Takes::None: return p;
    case Takes::Nothing: sink.Apply({rule.kind}); break;
    case Takes::Count:
      Store();
      sink.Apply({rule.kind, First()});
      break;
    case Takes::RowColumn:
      Store();
      sink.Apply({rule.kind, First(), Second()});
      break;
    case Takes::EachNumber:
      Store();
      if (paramCount == 0) sink.Apply({rule.kind, 0});
      for (int i = 0; i < paramCount; ++i) sink.Apply({rule.kind, params[i]});
      break;
  }
  return p + 1;
}

// ESC [ ... M has been read: only "F" opens a music string.
const char* AnsiParser::MusicM(const char* p) {
  if (*p != 'F') {
    state = State::Ground;
    return p;
  }
  state = State::MusicText;
  musicLength = 0;
  return p + 1;
}

// Collected until shift-out, or until an ESC, which then starts a new escape.
const char* AnsiParser::MusicText(const char* p, const char* end, AnsiSink& sink) {
  for (; p < end && *p != kShiftOut && *p != kEscape; ++p) {
    if (musicLength < kMusicTextBytes) musicText[musicLength++] = *p;
  }
  if (p == end) return p;
  sink.Apply({Kind::Music, 0, 0, std::string_view(musicText, static_cast<std::size_t>(musicLength))});
  musicLength = 0;
  state = State::Ground;
  return *p == kShiftOut ? p + 1 : p;
}

// Only after digits, and only the first kMaxParams: a separator with no
// digits before it creates no parameter, and digits past the last one go on
// adding up (so the number limit still applies to them).
void AnsiParser::Store() {
  if (paramCount >= kMaxParams || !digitSeen) return;
  params[paramCount++] = accumulator;
  accumulator = 0;
  digitSeen = false;
}

int AnsiParser::First() const { return params[0] == 0 ? 1 : params[0]; }
int AnsiParser::Second() const { return params[1] == 0 ? 1 : params[1]; }

int AnsiParser::EscState() const {
  switch (state) {
    case State::Ground: return 0;
    case State::Escape: return 1;
    default: return 2;
  }
}

int AnsiParser::MusicState() const {
  switch (state) {
    case State::MusicM: return 1;
    case State::MusicText: return 2;
    default: return 0;
  }
}

}  // namespace skw
