// The bytes that show each code page 437 character in a terminal: its
// UTF-8 where the locale is UTF-8; elsewhere (LANG=C, Latin-1) lines and
// blocks in the terminal's alternate character set where its terminfo entry
// has one, the Latin-1 character where the locale has it, and an ASCII
// stand-in for the rest.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace skw {

enum class TextEncoding { Utf8, Latin1, Ascii };

struct Glyph {
  char bytes[4] = {};
  std::uint8_t length = 0;
  bool alternate = false;  // sent in the alternate character set
};
using GlyphTable = std::array<Glyph, 256>;

// The encoding of the locale the environment asks for (LC_ALL, LC_CTYPE,
// LANG), without changing the program's own.
TextEncoding LocaleEncoding();

const GlyphTable& Utf8Glyphs();
// For `encoding` not UTF-8; `acsc` is the terminfo entry's pairs of line
// drawing characters and what the terminal takes for each (empty: none).
GlyphTable NarrowGlyphs(TextEncoding encoding, const std::string& acsc);

}  // namespace skw
