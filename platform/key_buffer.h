// The PC keyboard buffer: 15 keys in the adapter, one writer (the console),
// one reader (the program, or the child program it runs).
#pragma once

#include <string>
#include <string_view>

namespace skw {

// A key as the programs see it: empty (no key), one character, or NUL and a
// scan code for an extended key.
using KeyCode = std::string;

// Screens classify a key by the code of its last character; -1 for no key.
int KeyValue(std::string_view key);

// Scan codes of the extended keys the consoles produce.
namespace scan {
inline constexpr int kF1 = 59, kF11 = 133, kF12 = 134;  // F1-F10 are 59-68
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr int kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
}  // namespace scan
KeyCode ExtendedKey(int scanCode);

// Puts a key into the buffer. A full buffer drops the key, as the PC's did.
bool PushKey(std::string_view key);
// Takes the oldest key; false when the buffer is empty.
bool PopKey(KeyCode& key);
// True when a key is waiting (the key stays in the buffer).
bool KeyWaiting();
// Empties the buffer.
void DropKeys();

}  // namespace skw
