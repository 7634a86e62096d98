#include "console/terminal_glyphs.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <string_view>

#include "platform/cp437.h"
#include "render/screen_view.h"

namespace skw {
namespace {

// A character the alternate set may draw (its VT100 name, 0 for none) and
// its ASCII stand-in.
struct StandIn {
  std::uint8_t code;
  char alternate, ascii;
};

// clang-format off
constexpr StandIn kStandIns[] = {
    // Single lines, then double and mixed ones, drawn as single.
    {0xC4, 'q', '-'}, {0xB3, 'x', '|'}, {0xDA, 'l', '+'}, {0xBF, 'k', '+'}, {0xC0, 'm', '+'}, {0xD9, 'j', '+'},
    {0xC3, 't', '+'}, {0xB4, 'u', '+'}, {0xC1, 'v', '+'}, {0xC2, 'w', '+'}, {0xC5, 'n', '+'},
    {0xCD, 'q', '='}, {0xBA, 'x', '|'}, {0xC9, 'l', '+'}, {0xBB, 'k', '+'}, {0xC8, 'm', '+'}, {0xBC, 'j', '+'},
    {0xCC, 't', '+'}, {0xB9, 'u', '+'}, {0xCA, 'v', '+'}, {0xCB, 'w', '+'}, {0xCE, 'n', '+'},
    {0xD5, 'l', '+'}, {0xD6, 'l', '+'}, {0xB8, 'k', '+'}, {0xB7, 'k', '+'}, {0xD4, 'm', '+'}, {0xD3, 'm', '+'},
    {0xBE, 'j', '+'}, {0xBD, 'j', '+'}, {0xC6, 't', '+'}, {0xC7, 't', '+'}, {0xB5, 'u', '+'}, {0xB6, 'u', '+'},
    {0xCF, 'v', '+'}, {0xD0, 'v', '+'}, {0xD1, 'w', '+'}, {0xD2, 'w', '+'}, {0xD8, 'n', '+'}, {0xD7, 'n', '+'},
    // Shades and blocks.
    {0xB0, 'a', '.'}, {0xB1, 'a', ':'}, {0xB2, 'a', '%'}, {0xDB, '0', '#'}, {0xDC, 0, '_'}, {0xDF, 0, '"'},
    {0xDD, 0, '['}, {0xDE, 0, ']'}, {0xFE, 0, '#'},
    // Signs and arrows.
    {0xF8, 'f', 'o'}, {0xF1, 'g', '+'}, {0xF9, '~', '.'}, {0xFA, '~', '.'}, {0xF3, 'y', '<'}, {0xF2, 'z', '>'},
    {0xE3, '{', 'n'}, {0x9C, '}', 'L'}, {0x04, '`', '*'}, {0x1B, ',', '<'}, {0x1A, '+', '>'}, {0x19, '.', 'v'},
    {0x18, '-', '^'}, {0x10, 0, '>'}, {0x11, 0, '<'}, {0x1E, 0, '^'}, {0x1F, 0, 'v'}, {0x07, 0, '*'},
    {0x09, 0, 'o'}, {0x01, 0, 'o'}, {0x02, 'o', 'o'}, {0x03, 0, '*'}, {0x05, 0, '*'}, {0x06, 0, '*'},
    {0x0F, 0, '*'}, {0xF7, 0, '~'}, {0xFB, 0, 'v'}, {0xFD, 0, '2'}, {0xEC, 0, '8'}, {0x7F, 0, '^'},
};
// clang-format on

// The letters 80h-A5h (accented, and a few signs) without their accents.
constexpr std::string_view kPlainLetters = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounN";
static_assert(kPlainLetters.size() == 0xA5 - 0x80 + 1);

Glyph Bytes(std::string_view bytes, bool alternate = false) {
  Glyph glyph;
  glyph.length = static_cast<std::uint8_t>(bytes.size());
  for (std::size_t i = 0; i < bytes.size() && i < 4; ++i) glyph.bytes[i] = bytes[i];
  glyph.alternate = alternate;
  return glyph;
}

// What the terminal takes, in its alternate set, for the VT100 name `name`.
char AlternateFor(const std::string& acsc, char name) {
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    if (acsc[i] == name) return acsc[i + 1];
  }
  return 0;
}

GlyphTable MakeUtf8() {
  GlyphTable table;
  for (int code = 0; code < 256; ++code) {
    std::string text;
    cp437::AppendUtf8(text, render::ShownGlyph(static_cast<std::uint8_t>(code)));
    table[static_cast<std::size_t>(code)] = Bytes(text);
  }
  return table;
}

}  // namespace

TextEncoding LocaleEncoding() {
  const locale_t asked = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  // A locale that is not installed is the C locale's ASCII.
  if (asked == static_cast<locale_t>(0)) return TextEncoding::Ascii;
  std::string codeset = nl_langinfo_l(CODESET, asked);
  freelocale(asked);
  for (char& c : codeset) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (codeset == "UTF-8" || codeset == "UTF8") return TextEncoding::Utf8;
  if (codeset == "ISO-8859-1" || codeset == "ISO-8859-15") return TextEncoding::Latin1;
  return TextEncoding::Ascii;
}

const GlyphTable& Utf8Glyphs() {
  static const GlyphTable table = MakeUtf8();
  return table;
}

GlyphTable NarrowGlyphs(TextEncoding encoding, const std::string& acsc) {
  GlyphTable table;
  for (int code = 0; code < 256; ++code) {
    const char32_t shown = render::ShownGlyph(static_cast<std::uint8_t>(code));
    Glyph& glyph = table[static_cast<std::size_t>(code)];
    glyph = Bytes("?");
    if (shown >= 0x20 && shown < 0x7F) glyph = Bytes(std::string(1, static_cast<char>(shown)));
    else if (encoding == TextEncoding::Latin1 && shown >= 0xA0 && shown <= 0xFF)
      glyph = Bytes(std::string(1, static_cast<char>(shown)));
    else if (code >= 0x80 && code <= 0xA5)
      glyph = Bytes(kPlainLetters.substr(static_cast<std::size_t>(code - 0x80), 1));
  }
  for (const StandIn& s : kStandIns) {
    Glyph& glyph = table[s.code];
    const char alternate = s.alternate ? AlternateFor(acsc, s.alternate) : 0;
    // Else what the locale has (Latin-1's degree and pound), else ASCII.
    if (alternate != 0) glyph = Bytes(std::string(1, alternate), true);
    else if (glyph.bytes[0] == '?') glyph = Bytes(std::string(1, s.ascii));
  }
  return table;
}

}  // namespace skw
