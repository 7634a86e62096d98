// One name for each key of the PC, and for each control character. A key is
// a character, or NUL and a scan code for an extended key (see KeyCode); the
// programs tell keys apart by KeyValue, the code of the key's last byte.
#pragma once

#include <string_view>

namespace skw {

// Character codes of the control characters: as keys typed, and as the
// codes the text screen acts on when they are printed.
namespace ascii {
inline constexpr int kCtrlC = 3;
inline constexpr int kBell = 7, kBackspace = 8, kTab = 9, kLineFeed = 10;
inline constexpr int kCursorHome = 11, kFormFeed = 12, kEnter = 13;
inline constexpr int kCtrlZ = 26, kEscape = 27;
// Printed, these move the cursor one cell.
inline constexpr int kCursorRight = 28, kCursorLeft = 29, kCursorUp = 30, kCursorDown = 31;
}  // namespace ascii

// Scan codes of the extended keys the consoles produce.
namespace scan {
inline constexpr int kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63;
inline constexpr int kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67, kF10 = 68;
inline constexpr int kF11 = 133, kF12 = 134;
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr int kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
}  // namespace scan

// The keys by the names the key script writes in angle brackets (<Enter>).
struct NamedKey {
  std::string_view name;
  int code;  // character code, or scan code when extended
  bool extended;
};
// clang-format off
inline constexpr NamedKey kNamedKeys[] = {
    {"Enter", ascii::kEnter, false}, {"Esc", ascii::kEscape, false},
    {"Bksp", ascii::kBackspace, false}, {"Tab", ascii::kTab, false},
    {"<", '<', false},
    {"Up", scan::kUp, true},       {"Down", scan::kDown, true},
    {"Left", scan::kLeft, true},   {"Right", scan::kRight, true},
    {"Home", scan::kHome, true},   {"End", scan::kEnd, true},
    {"PgUp", scan::kPgUp, true},   {"PgDn", scan::kPgDn, true},
    {"Ins", scan::kIns, true},     {"Del", scan::kDel, true},
    {"F1", scan::kF1, true},       {"F2", scan::kF2, true},
    {"F3", scan::kF3, true},       {"F4", scan::kF4, true},
    {"F5", scan::kF5, true},       {"F6", scan::kF6, true},
    {"F7", scan::kF7, true},       {"F8", scan::kF8, true},
    {"F9", scan::kF9, true},       {"F10", scan::kF10, true},
    {"F11", scan::kF11, true},     {"F12", scan::kF12, true},
};
// clang-format on

}  // namespace skw
