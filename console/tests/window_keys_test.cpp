// The window's keys as the terminal console's KeyCodes.
#include "console/window_keys.h"

#include <gtest/gtest.h>

namespace skw {
namespace {

// Both Ctrl rows rest on KMOD_CTRL holding the left and the right bit, so either key alone
// matches; the code is the letter's distance from a plus 1, which makes z 26, or 0x1a. An empty
// code tells the window's event handler to type nothing, so a plain letter isn't entered twice, by
// its press and by its text.
TEST(WindowKeys, PressesThatTypeNoText) {
  // clang-format off
  const struct { SDL_Keycode key; Uint16 modifiers; KeyCode code; } cases[] = {
      {SDLK_UP, 0, ExtendedKey(scan::kUp)},       {SDLK_PAGEDOWN, 0, ExtendedKey(scan::kPgDn)},
      {SDLK_INSERT, 0, ExtendedKey(scan::kIns)},  {SDLK_F1, 0, ExtendedKey(scan::kF1)},
      {SDLK_F10, 0, ExtendedKey(scan::kF1 + 9)},  {SDLK_F12, 0, ExtendedKey(scan::kF12)},
      {SDLK_RETURN, 0, "\r"},                     {SDLK_KP_ENTER, 0, "\r"},
      {SDLK_ESCAPE, 0, "\x1b"},                   {SDLK_BACKSPACE, 0, "\b"},
      {SDLK_TAB, 0, "\t"},                        {SDLK_a, KMOD_LCTRL, "\x01"},
      {SDLK_z, KMOD_RCTRL, "\x1a"},               {SDLK_a, 0, ""},  // its text event brings it
      {SDLK_LSHIFT, 0, ""},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(KeyFromPress(c.key, c.modifiers), c.code) << SDL_Keycode(c.key);
}

// One held modifier bit of a chord's mask is enough to match. The kNone rows guard keys that must
// still reach the program: the handler asks for a command first and tries KeyFromPress only on
// kNone.
TEST(WindowKeys, ChordsOfTheWindowsOwn) {
  // clang-format off
  const struct { SDL_Keycode key; Uint16 modifiers; WindowCommand command; } cases[] = {
      {SDLK_RETURN, KMOD_LALT, WindowCommand::kFullScreen}, {SDLK_KP_ENTER, KMOD_RALT, WindowCommand::kFullScreen},
      {SDLK_m, KMOD_LALT, WindowCommand::kMute},            {SDLK_c, KMOD_RCTRL, WindowCommand::kInterrupt},
      {SDLK_RETURN, 0, WindowCommand::kNone},               {SDLK_m, 0, WindowCommand::kNone},
      {SDLK_m, KMOD_CTRL, WindowCommand::kNone},            {SDLK_c, KMOD_ALT, WindowCommand::kNone},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(CommandFromPress(c.key, c.modifiers), c.command) << SDL_Keycode(c.key) << " " << c.modifiers;
}

// Each code becomes a KeyCode of its own, so "ab" gives two keys, while the two UTF-8 bytes of é
// give one.
TEST(WindowKeys, TextAsCodePage437) {
  // clang-format off
  const struct { const char* text; std::vector<KeyCode> codes; } cases[] = {
      {"a", {"a"}}, {"<", {"<"}}, {"\xC3\xA9", {"\x82"}},  // é
      {"\xE2\x96\x91", {"\xB0"}},                           // ░
      {"ab", {"a", "b"}}, {"\xE2\x82\xAC", {}},             // € has no code
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(KeysFromText(c.text), c.codes) << c.text;
}

}  // namespace
}  // namespace skw
