/*
 * Reads a key script from left to right. At each step it takes either a bracketed name, looked up
 * in the named key table, or one UTF-8 character converted through code page 437. The first error
 * ends the reading with the earlier keys still in the result, so check the error before using the
 * keys.
 */
#include "console/key_script.h"

#include "platform/cp437.h"
#include "platform/key_buffer.h"
#include "platform/key_codes.h"

namespace skw {
namespace {

std::optional<KeyCode> NamedKeyCode(std::string_view name) {
  for (const auto& key : kNamedKeys) {
    if (key.name == name) {
      return key.extended ? ExtendedKey(key.code) : CharacterKey(key.code);
    }
  }
  return std::nullopt;
}

}  // namespace

KeyScript ParseKeyScript(std::string_view text) {
  KeyScript script;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      // "<<>" names the character "<"; otherwise the name runs to the next ">".
      const std::size_t close = text.find('>', i + 2);
      // The search starts past the name's first character, so "<>" with no later ">" counts as
      // unterminated.
      if (close == std::string_view::npos) {
        script.error = "unterminated key name at position " + std::to_string(i + 1);
        return script;
      }
      const std::string_view name = text.substr(i + 1, close - i - 1);
      const auto key = NamedKeyCode(name);
      if (!key) {
        script.error = "unknown key <" + std::string(name) + ">";
        return script;
      }
      script.keys.push_back(*key);
      i = close + 1;
      continue;
    }
    // A plain character, possibly a UTF-8 glyph of code page 437.
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: C3h means 2 bytes, E2h means 3. At the end of the text
    // substr returns fewer.
    if (lead >= 0xC0) length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const auto code = cp437::FromUtf8(text.substr(i, length));
    if (!code || code->size() != 1) {
      script.error = "character at position " + std::to_string(i + 1) + " has no PC key";
      return script;
    }
    script.keys.push_back(*code);
    i += length;
  }
  return script;
}

}  // namespace skw
