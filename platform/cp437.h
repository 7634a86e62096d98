// The PC's character generator: code page 437 and its Unicode glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skw::cp437 {

// The Unicode code point drawn for a character code. Codes 0-31 and 127 are the
// PC's picture glyphs (smiley, card suits, arrows, house), not controls.
char32_t ToUnicode(std::uint8_t code);

// The character code whose glyph is `cp`, if code page 437 has one. U+0020 is 32;
// U+00A0 is 255. Codes 0-31 are found by their glyphs only, never by controls.
std::optional<std::uint8_t> FromUnicode(char32_t cp);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);

// A whole byte string in code page 437 as UTF-8 glyphs.
std::string ToUtf8(std::string_view cp437Text);

// The code point of the UTF-8 sequence at utf8[i], moving i past it;
// nothing (i left where it was) for a sequence that is broken, overlong, a
// surrogate or past U+10FFFF. The one decoder of the tree.
std::optional<char32_t> DecodeUtf8(std::string_view utf8, std::size_t& i);

// UTF-8 text back to code page 437; nullopt when a glyph has no code.
std::optional<std::string> FromUtf8(std::string_view utf8);

}  // namespace skw::cp437
