#include "console/terminal_caps.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "platform/key_buffer.h"
#include "platform/key_codes.h"

namespace skw {
namespace {

// A delay the entry asks for after a string ($<5>, $<2.5*/>: milliseconds,
// then * for each line affected and / for even with flow control) is for
// terminals on slow lines; today's terminals and emulators need none, and
// written out it shows as text. A $ that starts no delay stays.
std::string WithoutPadding(const std::string& value) {
  auto digit = [&value](std::size_t j) {
    return j < value.size() && std::isdigit(static_cast<unsigned char>(value[j]));
  };
  auto is = [&value](std::size_t j, char c) { return j < value.size() && value[j] == c; };
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (is(i, '$') && is(i + 1, '<') && digit(i + 2)) {
      std::size_t j = i + 2;
      while (digit(j)) ++j;
      if (is(j, '.')) {
        ++j;
        while (digit(j)) ++j;
      }
      while (is(j, '*') || is(j, '/')) ++j;
      if (is(j, '>')) {
        i = j;
        continue;
      }
    }
    out += value[i];
  }
  return out;
}

// Fetched without padding, so that a parameterised string keeps none either.
std::string StringCap(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(value);
}

std::string Parameterised(const std::string& cap, int a, int b = 0) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), a, b);
  return s ? s : "";
}

struct KeyCap {
  const char* name;
  int scanCode;
};

constexpr KeyCap kKeyCaps[] = {
    {"kcuu1", scan::kUp},   {"kcud1", scan::kDown}, {"kcub1", scan::kLeft}, {"kcuf1", scan::kRight},
    {"khome", scan::kHome}, {"kend", scan::kEnd},   {"kpp", scan::kPgUp},   {"knp", scan::kPgDn},
    {"kich1", scan::kIns},  {"kdch1", scan::kDel},  {"kf1", scan::kF1},     {"kf2", scan::kF2},
    {"kf3", scan::kF3},     {"kf4", scan::kF4},     {"kf5", scan::kF5},     {"kf6", scan::kF6},
    {"kf7", scan::kF7},     {"kf8", scan::kF8},     {"kf9", scan::kF9},     {"kf10", scan::kF10},
    {"kf11", scan::kF11},   {"kf12", scan::kF12},
};

// Terminals whose terminfo entry records 8 colours but which take the
// bright codes 90-97 and 100-107: the xterm family and those that follow it.
// The Linux console shows a bold foreground bright instead.
constexpr const char* kAixtermFamilies[] = {"xterm",   "rxvt",  "vte",  "gnome",
                                            "konsole", "putty", "tmux", "screen"};

// The standard PC colours in ANSI order (black, red, green, yellow, blue,
// magenta, cyan, white, then the bright ones), as the default DAC has them.
// clang-format off
constexpr Palette16 kAnsi16 = {{
    {0, 0, 0},       {170, 0, 0},     {0, 170, 0},     {170, 85, 0},
    {0, 0, 170},     {170, 0, 170},   {0, 170, 170},   {170, 170, 170},
    {85, 85, 85},    {255, 85, 85},   {85, 255, 85},   {255, 255, 85},
    {85, 85, 255},   {255, 85, 255},  {85, 255, 255},  {255, 255, 255},
}};
// clang-format on

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int Distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}

// Two colours a reader tells apart: half as far as the closest two of the
// PC's sixteen (brown and red). Nearer ones, as every colour is at the end
// of a fade to black, may meet.
constexpr int kDistinct = 85 * 85 * 4 / 2;

double Linear(std::uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }

// The nearest of the indices [0, count) to a colour.
int NearestOf(Rgb colour, int count, const Palette16& palette) {
  int best = 0;
  for (int i = 1; i < count; ++i) {
    if (Distance(colour, PaletteColour(i, palette)) < Distance(colour, PaletteColour(best, palette)))
      best = i;
  }
  return best;
}

// For the background `bgIndex` (always the nearest one, so that a colour's
// background looks the same behind every text), a foreground of the indices
// [first, fgEnd) as near the PC's as can be while the pair stays as readable
// as the PC's, up to 3:1; the most readable one where none is.
ColourPair Readable(Rgb fg, Rgb bg, int bgIndex, int first, int fgEnd, const Palette16& palette) {
  auto Shown = [&palette](int index) { return PaletteColour(index, palette); };
  ColourPair pair{first, bgIndex};
  const Rgb shownBg = Shown(pair.bg);
  const bool distinct = Distance(fg, bg) >= kDistinct;
  const double needed = distinct ? std::min(3.0, ContrastRatio(fg, bg)) : 1.0;
  // A grey stays a grey where one will do (white on grey becomes black on
  // grey, as a monochrome screen shows a highlight), else any colour.
  auto neutral = [](Rgb c) { return c.r == c.g && c.g == c.b; };
  int best = -1, mostReadable = first;
  for (int i = first; i < fgEnd; ++i) {
    if (ContrastRatio(Shown(i), shownBg) > ContrastRatio(Shown(mostReadable), shownBg)) mostReadable = i;
  }
  for (const bool greysOnly : {neutral(fg), false}) {
    for (int i = first; i < fgEnd; ++i) {
      const Rgb shown = Shown(i);
      if (greysOnly && !neutral(shown)) continue;
      if (distinct && (shown == shownBg || ContrastRatio(shown, shownBg) < needed)) continue;
      // Of colours as near, one that is a grey as the PC's is, then the more
      // readable (light blue on black: cyan, not grey or magenta).
      auto rank = [&](int index) {
        const Rgb c = Shown(index);
        return std::tuple(Distance(fg, c), neutral(c) != neutral(fg), -ContrastRatio(c, shownBg));
      };
      if (best < 0 || rank(i) < rank(best)) best = i;
    }
    if (best >= 0) break;
  }
  pair.fg = best >= 0 ? best : mostReadable;
  return pair;
}

}  // namespace

const Palette16& VgaColours() { return kAnsi16; }

Rgb PaletteColour(int index, const Palette16& palette) {
  if (index < 16) return palette[static_cast<std::size_t>(index)];
  if (index >= 232) {
    const auto level = static_cast<std::uint8_t>(8 + (index - 232) * 10);
    return {level, level, level};
  }
  const int cube = index - 16;
  return {static_cast<std::uint8_t>(kCubeLevels[cube / 36]),
          static_cast<std::uint8_t>(kCubeLevels[cube / 6 % 6]),
          static_cast<std::uint8_t>(kCubeLevels[cube % 6])};
}

double ContrastRatio(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int Nearest256(Rgb c) {
  auto level = [](int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
      if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
    }
    return best;
  };
  const int cube = 16 + level(c.r) * 36 + level(c.g) * 6 + level(c.b);
  const int grey = 232 + std::min(23, std::max(0, ((c.r + c.g + c.b) / 3 - 8 + 5) / 10));
  return Distance(c, PaletteColour(grey)) < Distance(c, PaletteColour(cube)) ? grey : cube;
}

int NearestAnsi16(Rgb c) { return NearestOf(c, 16, kAnsi16); }

ColourPair MapPair(ColourDepth depth, Rgb fg, Rgb bg, const Palette16& palette) {
  switch (depth) {
    case ColourDepth::TrueColour:
    case ColourDepth::Palette256: {
      // The nearest of the cube and ramp mostly keeps the pair as it is.
      const ColourPair nearest{Nearest256(fg), Nearest256(bg)};
      const Rgb shownFg = PaletteColour(nearest.fg), shownBg = PaletteColour(nearest.bg);
      const bool kept =
          Distance(fg, bg) < kDistinct ||
          (!(shownFg == shownBg) && ContrastRatio(shownFg, shownBg) >= std::min(3.0, ContrastRatio(fg, bg)));
      return kept ? nearest : Readable(fg, bg, nearest.bg, 16, 256, palette);
    }
    // The terminal's own sixteen may be far from the PC's (xterm's grey is
    // nearly white): each pair is chosen against them.
    case ColourDepth::Bright16: return Readable(fg, bg, NearestOf(bg, 16, palette), 0, 16, palette);
    case ColourDepth::BoldBright16: return Readable(fg, bg, NearestOf(bg, 8, palette), 0, 16, palette);
    case ColourDepth::Basic8: return Readable(fg, bg, NearestOf(bg, 8, palette), 0, 8, palette);
  }
  return {};
}

std::pair<Rgb, Rgb> ShownPair(ColourDepth depth, Rgb fg, Rgb bg, const Palette16& palette) {
  if (depth == ColourDepth::TrueColour) return {fg, bg};
  const ColourPair pair = MapPair(depth, fg, bg, palette);
  return {PaletteColour(pair.fg, palette), PaletteColour(pair.bg, palette)};
}

std::string TerminalCaps::MoveTo(int row, int column) const {
  return Parameterised(cursorAddress, row, column);
}

ColourCodes TerminalCaps::Colours(Rgb fg, Rgb bg) const {
  char text[32];
  switch (depth) {
    case ColourDepth::TrueColour: {
      // ISO 8613-6 direct colour, which terminfo entries seldom describe.
      ColourCodes codes;
      std::snprintf(text, sizeof text, "\x1b[38;2;%d;%d;%dm", fg.r, fg.g, fg.b);
      codes.foreground = text;
      std::snprintf(text, sizeof text, "\x1b[48;2;%d;%d;%dm", bg.r, bg.g, bg.b);
      codes.background = text;
      return codes;
    }
    case ColourDepth::Palette256:
    case ColourDepth::Bright16: {
      const ColourPair pair = MapPair(depth, fg, bg, palette);
      if (bright == BrightCodes::Terminfo || depth == ColourDepth::Palette256)
        return {Parameterised(setForeground, pair.fg), Parameterised(setBackground, pair.bg)};
      auto aixterm = [](const std::string& cap, int colour, int brightBase) {
        if (colour < 8) return Parameterised(cap, colour);
        return "\x1b[" + std::to_string(brightBase + colour - 8) + "m";
      };
      return {aixterm(setForeground, pair.fg, 90), aixterm(setBackground, pair.bg, 100)};
    }
    case ColourDepth::BoldBright16:
    case ColourDepth::Basic8: {
      // One sequence from the plain state: bold is undone only by a reset.
      const ColourPair pair = MapPair(depth, fg, bg, palette);
      return {resetAttributes + (pair.fg >= 8 ? boldOn : "") + Parameterised(setForeground, pair.fg & 7) +
                  Parameterised(setBackground, pair.bg),
              {}};
    }
  }
  return {};
}

TerminalCodes TerminalCaps::Codes() const {
  TerminalCodes codes;
  codes.moveTo = [this](int row, int column) { return MoveTo(row, column); };
  codes.colours = [this](Rgb fg, Rgb bg) { return Colours(fg, bg); };
  auto lineCodes = [](const std::string& many, const std::string& one) -> std::function<std::string(int)> {
    if (!many.empty()) return [many](int n) { return Parameterised(many, n); };
    if (!one.empty())
      return [one](int n) {
        std::string all;
        for (int i = 0; i < n; ++i) all += one;
        return all;
      };
    return {};
  };
  codes.deleteLines = lineCodes(deleteLines, deleteLine);
  codes.insertLines = lineCodes(insertLines, insertLine);
  if (!scrollRegion.empty())
    codes.scrollRegion = [this](int top, int bottom) { return Parameterised(scrollRegion, top, bottom); };
  codes.index = index;
  codes.reverseIndex = reverseIndex;
  if (encoding != TextEncoding::Utf8) {
    codes.glyphs = NarrowGlyphs(encoding, UsesAlternate() ? alternateChars : "");
    if (UsesAlternate()) {
      codes.alternateOn = alternateOn;
      codes.alternateOff = alternateOff;
    }
  }
  return codes;
}

bool TerminalCaps::UsesAlternate() const {
  return encoding != TextEncoding::Utf8 && !alternateChars.empty() && !alternateOn.empty() &&
         !alternateOff.empty();
}

bool LoadTerminalCaps(int fd, TerminalCaps& caps, std::string& reason) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) {
    const char* term = std::getenv("TERM");
    reason = std::string("no terminfo entry for TERM=") + (term ? term : "(unset)");
    return false;
  }
  // Everything is copied out of the entry, which is freed at the end: the
  // parameterised strings need only tiparm, not the entry.
  struct FreeEntry {
    ~FreeEntry() { del_curterm(cur_term); }
  } freeEntry;
  caps.cursorAddress = StringCap("cup");
  if (caps.cursorAddress.empty()) {
    reason = "the terminal cannot address the cursor";
    return false;
  }
  caps.hideCursor = StringCap("civis");
  caps.showCursor = StringCap("cnorm");
  caps.resetAttributes = StringCap("sgr0");
  caps.keypadOn = StringCap("smkx");
  caps.keypadOff = StringCap("rmkx");
  caps.clearAll = StringCap("clear");
  caps.ringBell = StringCap("bel");
  caps.setForeground = StringCap("setaf");
  caps.setBackground = StringCap("setab");
  caps.boldOn = StringCap("bold");
  caps.deleteLine = StringCap("dl1");
  caps.deleteLines = StringCap("dl");
  caps.insertLine = StringCap("il1");
  caps.insertLines = StringCap("il");
  caps.scrollRegion = StringCap("csr");
  caps.index = StringCap("ind");
  caps.reverseIndex = StringCap("ri");
  caps.encoding = LocaleEncoding();
  caps.alternateChars = StringCap("acsc");
  caps.alternateOn = StringCap("smacs");
  caps.alternateOff = StringCap("rmacs");
  caps.alternateEnable = StringCap("enacs");
  const int colours = tigetnum("colors");
  const char* colorterm = std::getenv("COLORTERM");
  const std::string name = termname();
  auto family = [&name](const char* prefix) { return name.rfind(prefix, 0) == 0; };
  if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    caps.depth = ColourDepth::TrueColour;
  } else if (caps.setForeground.empty() || caps.setBackground.empty()) {
    // No colour at all: the nearest of eight is what the sequences ask for;
    // a monochrome terminal drops them.
    caps.depth = ColourDepth::Basic8;
  } else if (colours >= 256) {
    caps.depth = ColourDepth::Palette256;
  } else if (colours >= 16) {
    caps.depth = ColourDepth::Bright16;
  } else if (std::any_of(std::begin(kAixtermFamilies), std::end(kAixtermFamilies), family)) {
    caps.depth = ColourDepth::Bright16;
    caps.bright = BrightCodes::Aixterm;
  } else if (family("linux")) {
    caps.depth = ColourDepth::BoldBright16;
  } else {
    caps.depth = ColourDepth::Basic8;
  }
  caps.askTerminal = caps.depth != ColourDepth::TrueColour && !family("linux");
  for (const auto& key : kKeyCaps) {
    const std::string bytes = StringCap(key.name);
    if (!bytes.empty()) caps.keys.emplace_back(bytes, ExtendedKey(key.scanCode));
  }
  return true;
}

}  // namespace skw
