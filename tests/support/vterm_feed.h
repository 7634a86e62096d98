#pragma once

#include <vterm.h>

#include <cstddef>
#include <string>

// libvterm 0.1 decodes each write's UTF-8 on its own: a character split
// between two reads of a pty shows as replacement marks and shifts the row.
// A pty reader feeds it through here, which holds an unfinished character
// back until the rest of it arrives.
class VtermFeed {
 public:
  void Write(VTerm* vt, const char* bytes, std::size_t n) {
    held_.append(bytes, n);
    const std::size_t whole = WholeLength(held_);
    vterm_input_write(vt, held_.data(), whole);
    held_.erase(0, whole);
  }

 private:
  // The length of the longest prefix that ends on a character's end.
  static std::size_t WholeLength(const std::string& s) {
    for (std::size_t back = 1; back <= 3 && back <= s.size(); ++back) {
      const auto c = static_cast<unsigned char>(s[s.size() - back]);
      if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
      const std::size_t needs = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      return needs > back ? s.size() - back : s.size();
    }
    return s.size();
  }

  std::string held_;
};
