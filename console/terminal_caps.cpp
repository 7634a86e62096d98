#include "console/terminal_caps.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <cstring>

#include "platform/key_buffer.h"
#include "platform/key_codes.h"

namespace skw {
namespace {

std::string StringCap(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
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

// The standard PC colours in ANSI order (black, red, green, yellow, blue,
// magenta, cyan, white, then the bright ones), as the default DAC has them.
constexpr Rgb kAnsi16[16] = {
    {0, 0, 0},       {170, 0, 0},     {0, 170, 0},     {170, 85, 0},
    {0, 0, 170},     {170, 0, 170},   {0, 170, 170},   {170, 170, 170},
    {85, 85, 85},    {255, 85, 85},   {85, 255, 85},   {255, 255, 85},
    {85, 85, 255},   {255, 85, 255},  {85, 255, 255},  {255, 255, 255},
};

int Distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}

}  // namespace

int Nearest256(Rgb c) {
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  auto level = [](int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
      if (std::abs(kLevels[i] - v) < std::abs(kLevels[best] - v)) best = i;
    }
    return best;
  };
  const int r = level(c.r), g = level(c.g), b = level(c.b);
  const int cube = 16 + r * 36 + g * 6 + b;
  const Rgb cubeColour{static_cast<std::uint8_t>(kLevels[r]), static_cast<std::uint8_t>(kLevels[g]),
                       static_cast<std::uint8_t>(kLevels[b])};
  const int grey = std::min(23, std::max(0, ((c.r + c.g + c.b) / 3 - 8 + 5) / 10));
  const std::uint8_t greyLevel = static_cast<std::uint8_t>(8 + grey * 10);
  return Distance(c, {greyLevel, greyLevel, greyLevel}) < Distance(c, cubeColour) ? 232 + grey : cube;
}

int NearestAnsi16(Rgb c) {
  int best = 0;
  for (int i = 1; i < 16; ++i) {
    if (Distance(c, kAnsi16[i]) < Distance(c, kAnsi16[best])) best = i;
  }
  return best;
}

std::string TerminalCaps::MoveTo(int row, int column) const {
  return Parameterised(StringCap("cup"), row, column);
}

std::string TerminalCaps::Colours(Rgb fg, Rgb bg) const {
  char text[64];
  switch (depth) {
    case ColourDepth::TrueColour:
      // ISO 8613-6 direct colour, which terminfo entries seldom describe.
      std::snprintf(text, sizeof text, "\x1b[38;2;%d;%d;%d;48;2;%d;%d;%dm", fg.r, fg.g, fg.b,
                    bg.r, bg.g, bg.b);
      return text;
    case ColourDepth::Palette256:
      return Parameterised(setForeground, Nearest256(fg)) +
             Parameterised(setBackground, Nearest256(bg));
    case ColourDepth::Basic16: {
      const int f = NearestAnsi16(fg), b = NearestAnsi16(bg) & 7;
      if (colours >= 16) return Parameterised(setForeground, f) + Parameterised(setBackground, b);
      // Eight colours: bright foregrounds through bold.
      return resetAttributes + (f >= 8 ? boldOn : "") + Parameterised(setForeground, f & 7) +
             Parameterised(setBackground, b);
    }
  }
  return {};
}

TerminalCodes TerminalCaps::Codes() const {
  return {[this](int row, int column) { return MoveTo(row, column); },
          [this](Rgb fg, Rgb bg) { return Colours(fg, bg); }};
}

bool LoadTerminalCaps(int fd, TerminalCaps& caps, std::string& reason) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) {
    const char* term = std::getenv("TERM");
    reason = std::string("no terminfo entry for TERM=") + (term ? term : "(unset)");
    return false;
  }
  if (StringCap("cup").empty()) {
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
  caps.colours = tigetnum("colors");
  const char* colorterm = std::getenv("COLORTERM");
  if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
    caps.depth = ColourDepth::TrueColour;
  else if (caps.colours >= 256 && !caps.setForeground.empty())
    caps.depth = ColourDepth::Palette256;
  else
    caps.depth = ColourDepth::Basic16;
  for (const auto& key : kKeyCaps) {
    const std::string bytes = StringCap(key.name);
    if (!bytes.empty()) caps.keys.emplace_back(bytes, ExtendedKey(key.scanCode));
  }
  return true;
}

}  // namespace skw
