// The keys a headless run types, written as in SKW_KEYS: ordinary characters
// stand for themselves, a name in angle brackets for a key (<Enter>, <Up>,
// <F1>, ...), and <<> for the character "<".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_buffer.h"

namespace skw {

struct KeyScript {
  std::vector<KeyCode> keys;
  std::string error;  // set when the script cannot be read
};

KeyScript ParseKeyScript(std::string_view text);

}  // namespace skw
