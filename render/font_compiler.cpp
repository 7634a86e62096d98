// Build-time tool: compiles PC console fonts (PSF files, gzipped as Debian
// ships them) into the C++ tables of the VGA character generator.
//
//   skw_font_compiler OUT.cpp NAME HEIGHT FONT [PATCH_FONT:XX=YY,...]
//
// FONT holds the glyphs in code page 437 order. When it carries a Unicode
// table, every glyph is checked against the code's Unicode character, so a
// font in another order fails the build instead of drawing wrong glyphs. A
// patch font replaces code XX by its own glyph YY (hex), for a font that is
// code page 437 but for a few codes.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

struct Font {
  int height = 0;
  std::vector<std::vector<std::uint8_t>> glyphs;
  std::map<int, std::set<char32_t>> unicode;  // glyph -> characters it draws
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "skw_font_compiler: %s\n", message.c_str());
  std::exit(1);
}

std::vector<std::uint8_t> ReadGzip(const std::string& path) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) Fail("cannot open " + path);
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  gzclose(in);
  return bytes;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// Decodes one UTF-8 character at `at`; advances it.
char32_t NextUtf8(const std::vector<std::uint8_t>& d, std::size_t& at) {
  const std::uint8_t lead = d[at++];
  const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 0; i < extra && at < d.size(); ++i) cp = cp << 6 | (d[at++] & 0x3F);
  return cp;
}

Font LoadPsf(const std::string& path) {
  const std::vector<std::uint8_t> d = ReadGzip(path);
  Font font;
  std::size_t glyphBytes = 0, count = 0, start = 0;
  bool table = false, psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    font.height = d[3];
    glyphBytes = font.height;
    count = (d[2] & 1) ? 512 : 256;
    table = d[2] & 2;
    start = 4;
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572) {
    psf2 = true;
    start = Le32(d, 8);
    table = Le32(d, 12) & 1;
    count = Le32(d, 16);
    glyphBytes = Le32(d, 20);
    font.height = static_cast<int>(Le32(d, 24));
    if (Le32(d, 28) != 8) Fail(path + " is not 8 dots wide");
  } else {
    Fail(path + " is not a PSF font");
  }
  if (count < 256 || d.size() < start + count * glyphBytes) Fail(path + " is cut short");
  for (std::size_t g = 0; g < count; ++g)
    font.glyphs.emplace_back(d.begin() + start + g * glyphBytes, d.begin() + start + (g + 1) * glyphBytes);
  if (!table) return font;
  std::size_t at = start + count * glyphBytes;
  for (int g = 0; g < static_cast<int>(count) && at < d.size();) {
    if (psf2) {
      if (d[at] == 0xFF) { ++g; ++at; continue; }
      if (d[at] == 0xFE) { ++at; continue; }  // a sequence follows: not a single character
      font.unicode[g].insert(NextUtf8(d, at));
    } else {
      if (at + 1 >= d.size()) break;
      const char32_t u = d[at] | d[at + 1] << 8;
      at += 2;
      if (u == 0xFFFF) ++g;
      else if (u != 0xFFFE) font.unicode[g].insert(u);
    }
  }
  return font;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) Fail("usage: skw_font_compiler OUT.cpp NAME HEIGHT FONT [PATCH_FONT:XX=YY,...]...");
  const std::string out = argv[1], name = argv[2];
  const int height = std::atoi(argv[3]);
  const Font base = LoadPsf(argv[4]);
  if (base.height != height) Fail(std::string(argv[4]) + " is not " + argv[3] + " lines high");

  std::vector<std::vector<std::uint8_t>> glyphs(base.glyphs.begin(), base.glyphs.begin() + 256);
  std::set<int> patched;
  for (int i = 5; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::size_t colon = arg.rfind(':');
    if (colon == std::string::npos) Fail("a patch is FONT:XX=YY,...: " + arg);
    const Font patch = LoadPsf(arg.substr(0, colon));
    if (patch.height != height) Fail(arg.substr(0, colon) + " is not " + argv[3] + " lines high");
    for (std::size_t at = colon + 1; at < arg.size();) {
      unsigned code = 0, from = 0;
      int used = 0;
      if (std::sscanf(arg.c_str() + at, "%2x=%2x%n", &code, &from, &used) != 2) Fail("bad patch " + arg);
      glyphs[code] = patch.glyphs[from];
      patched.insert(static_cast<int>(code));
      at += used + 1;
    }
  }
  if (!base.unicode.empty()) {
    // Codes 0 and 32 are both blank; 0 has no character of its own.
    for (int code = 1; code < 256; ++code) {
      if (patched.count(code)) continue;
      auto it = base.unicode.find(code);
      const char32_t want = skw::cp437::ToUnicode(static_cast<std::uint8_t>(code));
      if (it == base.unicode.end() || !it->second.count(want))
        Fail(std::string(argv[4]) + ": glyph " + std::to_string(code) + " is not code page 437's");
    }
  }

  std::FILE* f = std::fopen(out.c_str(), "w");
  if (!f) Fail("cannot write " + out);
  std::fprintf(f, "// Made by skw_font_compiler from %s; do not edit.\n", argv[4]);
  std::fprintf(f, "#include \"render/vga_font.h\"\n\nnamespace skw::render {\n\n");
  std::fprintf(f, "const std::uint8_t %s[256][%d] = {\n", name.c_str(), height);
  for (const auto& glyph : glyphs) {
    std::fprintf(f, "    {");
    for (int y = 0; y < height; ++y) std::fprintf(f, "0x%02X%s", glyph[y], y + 1 < height ? ", " : "");
    std::fprintf(f, "},\n");
  }
  std::fprintf(f, "};\n\n}  // namespace skw::render\n");
  return std::fclose(f) == 0 ? 0 : 1;
}
