#include "console/window_keys.h"

#include "platform/cp437.h"

namespace skw {
namespace {

struct ExtendedKeyName {
  SDL_Keycode key;
  int scanCode;
};

// clang-format off
constexpr ExtendedKeyName kExtendedKeys[] = {
    {SDLK_HOME, scan::kHome},     {SDLK_UP, scan::kUp},       {SDLK_PAGEUP, scan::kPgUp},
    {SDLK_LEFT, scan::kLeft},     {SDLK_RIGHT, scan::kRight}, {SDLK_END, scan::kEnd},
    {SDLK_DOWN, scan::kDown},     {SDLK_PAGEDOWN, scan::kPgDn}, {SDLK_INSERT, scan::kIns},
    {SDLK_DELETE, scan::kDel},    {SDLK_F1, scan::kF1},       {SDLK_F2, scan::kF1 + 1},
    {SDLK_F3, scan::kF1 + 2},     {SDLK_F4, scan::kF1 + 3},   {SDLK_F5, scan::kF1 + 4},
    {SDLK_F6, scan::kF1 + 5},     {SDLK_F7, scan::kF1 + 6},   {SDLK_F8, scan::kF1 + 7},
    {SDLK_F9, scan::kF1 + 8},     {SDLK_F10, scan::kF1 + 9},  {SDLK_F11, scan::kF11},
    {SDLK_F12, scan::kF12},
};
// clang-format on

struct PlainKey {
  SDL_Keycode key;
  char code;
};

// clang-format off
constexpr PlainKey kPlainKeys[] = {
    {SDLK_RETURN, '\r'}, {SDLK_KP_ENTER, '\r'}, {SDLK_ESCAPE, '\x1b'}, {SDLK_BACKSPACE, '\b'}, {SDLK_TAB, '\t'},
};
// clang-format on

struct Chord {
  SDL_Keycode key;
  Uint16 modifiers;  // any of them held
  WindowCommand command;
};

// clang-format off
constexpr Chord kChords[] = {
    {SDLK_RETURN, KMOD_ALT, WindowCommand::kFullScreen}, {SDLK_KP_ENTER, KMOD_ALT, WindowCommand::kFullScreen},
    {SDLK_m, KMOD_ALT, WindowCommand::kMute},            {SDLK_c, KMOD_CTRL, WindowCommand::kInterrupt},
};
// clang-format on

}  // namespace

WindowCommand CommandFromPress(SDL_Keycode key, Uint16 modifiers) {
  for (const Chord& chord : kChords)
    if (chord.key == key && (modifiers & chord.modifiers)) return chord.command;
  return WindowCommand::kNone;
}

KeyCode KeyFromPress(SDL_Keycode key, Uint16 modifiers) {
  for (const auto& k : kExtendedKeys)
    if (k.key == key) return ExtendedKey(k.scanCode);
  for (const auto& k : kPlainKeys)
    if (k.key == key) return KeyCode(1, k.code);
  // Ctrl and a letter types its control character, as in a terminal.
  if ((modifiers & KMOD_CTRL) && key >= SDLK_a && key <= SDLK_z)
    return KeyCode(1, static_cast<char>(key - SDLK_a + 1));
  return {};
}

std::vector<KeyCode> KeysFromText(std::string_view utf8) {
  std::vector<KeyCode> keys;
  // Text events carry one character, seldom more; a text the code page
  // cannot show types nothing.
  if (const auto codes = cp437::FromUtf8(utf8))
    for (char code : *codes) keys.emplace_back(1, code);
  return keys;
}

}  // namespace skw
