// The PC keyboard buffer: 15 keys in the adapter, one writer (the console),
// one reader (the program, or the child program it runs).
#pragma once

#include <string>
#include <string_view>

#include "platform/key_codes.h"

namespace skw {

// A key as the programs see it: empty (no key), one character, or NUL and a
// scan code for an extended key.
using KeyCode = std::string;

// Screens classify a key by the code of its last character; -1 for no key.
int KeyValue(std::string_view key);

// The key of one character, and the extended key NUL `scanCode` (the names
// of the codes: platform/key_codes.h).
KeyCode CharacterKey(int code);
KeyCode ExtendedKey(int scanCode);

// Puts a key into the buffer. A full buffer drops the key, as the PC's did.
bool PushKey(std::string_view key);
// Takes the oldest key, and wakes whoever waits on keyHead for room; false
// when the buffer is empty.
bool PopKey(KeyCode& key);
// True when a key is waiting (the key stays in the buffer).
bool KeyWaiting();
// Empties the buffer, and counts the flush in keyFlushes.
void DropKeys();

}  // namespace skw
