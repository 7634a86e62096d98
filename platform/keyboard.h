// The program's side of the keyboard: the key read that tells waiting from
// working.
#pragma once

#include <string>
#include <string_view>

#include "platform/key_buffer.h"

namespace skw {

// Takes the next key from the buffer, or "" at once when none is waiting.
// A program that keeps finding the buffer empty, doing nothing else between,
// is waiting for a key: then the console is asked for one.
KeyCode ReadKey();
// Discards every waiting key.
void FlushKeyboard();

}  // namespace skw
