#include "console/terminal_questions.h"

#include <cstdlib>
#include <vector>

namespace skw {
namespace {

// An RGB foreground that no palette has, asked back with DECRQSS: a terminal
// that keeps it shows direct colour; one that gives back 38;5;N has 256.
constexpr std::string_view kProbeColour = "1;2;3";
// The terminfo names XTGETTCAP is asked for, in hex: RGB, Tc, colors.
constexpr std::string_view kRgbName = "524742", kTcName = "5463", kColoursName = "636f6c6f7273";

std::vector<std::string_view> Split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find_first_of(separators, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

int Number(std::string_view text) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string_view::npos)
    return -1;
  return std::atoi(std::string(text).c_str());
}

// The rendition DECRQSS gave back for the probe colour.
void ReadRendition(std::string_view sgr, TerminalReport& report) {
  const std::vector<std::string_view> p = Split(sgr, ";:");
  for (std::size_t i = 0; i + 2 < p.size(); ++i) {
    if (p[i] != "38") continue;
    if (p[i + 1] == "5") report.colours256 = true;
    if (p[i + 1] != "2") continue;
    // 38:2::R:G:B and 38:2:space:R:G:B carry a colour space; 38;2;R;G;B none.
    for (std::size_t first : {i + 2, i + 3}) {
      if (first + 3 <= p.size() && p[first] == "1" && p[first + 1] == "2" && p[first + 2] == "3")
        report.directColour = true;
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One channel of rgb:RRRR/GGGG/BBBB, 1 to 4 hex digits, to 0-255.
bool Channel(std::string_view hex, std::uint8_t& value) {
  if (hex.empty() || hex.size() > 4) return false;
  unsigned v = 0;
  for (char c : hex) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  const unsigned most = (1u << (4 * hex.size())) - 1;
  value = static_cast<std::uint8_t>((v * 255 + most / 2) / most);
  return true;
}

void ReadColour(std::string_view body, TerminalReport& report) {
  // 4;INDEX;rgb:R/G/B
  const std::vector<std::string_view> p = Split(body, ";");
  if (p.size() != 3 || p[0] != "4" || p[2].substr(0, 4) != "rgb:") return;
  const int index = Number(p[1]);
  const std::vector<std::string_view> rgb = Split(p[2].substr(4), "/");
  Rgb colour;
  if (rgb.size() != 3 || !Channel(rgb[0], colour.r) || !Channel(rgb[1], colour.g) ||
      !Channel(rgb[2], colour.b))
    return;
  if (index == 255) report.colours256 = true;
  if (index >= 0 && index < 16) {
    report.palette[static_cast<std::size_t>(index)] = colour;
    report.paletteKnown |= 1u << index;
  }
}

// XTGETTCAP's answer: 1+r NAME=VALUE, names and values in hex.
void ReadCapability(std::string_view body, TerminalReport& report) {
  for (std::string_view entry : Split(body, ";")) {
    const std::size_t equals = entry.find('=');
    const std::string_view name = entry.substr(0, equals);
    if (name == kRgbName || name == kTcName) report.directColour = true;
    if (name == kColoursName && equals != std::string_view::npos) {
      std::string value;
      const std::string_view hex = entry.substr(equals + 1);
      for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return;
        value += static_cast<char>(hi * 16 + lo);
      }
      if (Number(value) >= 256) report.colours256 = true;
    }
  }
}

}  // namespace

std::string TerminalQuestions() {
  std::string q = "\x1b[38;2;" + std::string(kProbeColour) + "m\x1bP$qm\x1b\\\x1b[m";
  q += "\x1bP+q" + std::string(kRgbName) + ";" + std::string(kTcName) + ";" + std::string(kColoursName) +
       "\x1b\\";
  q += "\x1b]4";
  for (int i = 0; i < 16; ++i) q += ";" + std::to_string(i) + ";?";
  q += ";255;?\x1b\\";
  return q + "\x1b[c";
}

void ReadAnswer(std::string_view answer, TerminalReport& report) {
  // Without its ESC and its end (BEL, or ST).
  if (answer.size() < 3 || answer[0] != '\x1b') return;
  std::string_view body = answer.substr(2);
  if (!body.empty() && body.back() == '\a') body.remove_suffix(1);
  else if (body.size() >= 2 && body.substr(body.size() - 2) == "\x1b\\") body.remove_suffix(2);
  switch (answer[1]) {
    case '[':
      if (body.size() >= 2 && body.front() == '?' && body.back() == 'c') report.attributes = true;
      break;
    case ']': ReadColour(body, report); break;
    case 'P':
      if (body.substr(0, 3) == "1$r" && !body.empty() && body.back() == 'm')
        ReadRendition(body.substr(3, body.size() - 4), report);
      else if (body.substr(0, 3) == "1+r") ReadCapability(body.substr(3), report);
      break;
  }
}

void ApplyReport(const TerminalReport& report, TerminalCaps& caps) {
  for (int i = 0; i < 16; ++i) {
    if (report.paletteKnown >> i & 1)
      caps.palette[static_cast<std::size_t>(i)] = report.palette[static_cast<std::size_t>(i)];
  }
  if (caps.depth == ColourDepth::TrueColour) return;
  if (report.directColour) {
    caps.depth = ColourDepth::TrueColour;
  } else if (report.colours256 && caps.depth != ColourDepth::Palette256) {
    // An entry that records fewer colours has no sequence for the rest:
    // those of the xterm family, which the terminal has just answered to.
    caps.depth = ColourDepth::Palette256;
    caps.setForeground = "\x1b[38;5;%p1%dm";
    caps.setBackground = "\x1b[48;5;%p1%dm";
  } else if ((report.paletteKnown & 0xFF00) == 0xFF00 &&
             (caps.depth == ColourDepth::Basic8 || caps.depth == ColourDepth::BoldBright16)) {
    caps.depth = ColourDepth::Bright16;
    caps.bright = BrightCodes::Aixterm;
    if (caps.setForeground.empty() || caps.setBackground.empty()) {
      caps.setForeground = "\x1b[3%p1%dm";
      caps.setBackground = "\x1b[4%p1%dm";
    }
  }
}

}  // namespace skw
