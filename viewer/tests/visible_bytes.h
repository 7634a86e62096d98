// Control bytes spelled out, so that a failing case prints its input.
#pragma once

#include <string>
#include <string_view>

namespace skw::test {

inline std::string VisibleBytes(std::string_view bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    if (c == 27) {
      out += "ESC";
    } else if (c < 32 || c >= 127) {
      out += "<" + std::to_string(c) + ">";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace skw::test
