// The window's keys as the PC keys the terminal console gives: SDL's key
// events for the keys that type no text, its text events for the rest; and
// the few chords the window keeps for itself.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <string_view>
#include <vector>

#include "platform/key_buffer.h"

namespace skw {

// The chords the window answers itself, which never reach the program:
// Alt+Enter (full screen or not), Alt+M (the tones muted or not), Ctrl+C
// (an interrupt, as in a terminal).
enum class WindowCommand { kNone, kFullScreen, kMute, kInterrupt };
WindowCommand CommandFromPress(SDL_Keycode key, Uint16 modifiers);

// What a key press that types no text is: an extended key (NUL + scan code),
// Enter, Escape, Backspace, Tab, or a control character with Ctrl held; ""
// for any other (its text event brings it).
KeyCode KeyFromPress(SDL_Keycode key, Uint16 modifiers);

// The characters of a text event as their code page 437 codes (ASCII as
// itself), or none when the code page cannot show them.
std::vector<KeyCode> KeysFromText(std::string_view utf8);

}  // namespace skw
