// Build-time tool: compiles PC console fonts (PSF 1 files, gzipped as Debian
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

// A PSF (version 1) font: 256 or 512 glyphs of 8 dots a line, and the
// Unicode characters each glyph draws when the font says.
Font LoadPsf(const std::string& path) {
  const std::vector<std::uint8_t> d = ReadGzip(path);
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) Fail(path + " is not a PSF font");
  Font font;
  font.height = d[3];
  const std::size_t count = (d[2] & 1) ? 512 : 256, start = 4;
  const bool table = d[2] & 2;
  if (d.size() < start + count * font.height) Fail(path + " is cut short");
  for (std::size_t g = 0; g < count; ++g)
    font.glyphs.emplace_back(d.begin() + start + g * font.height, d.begin() + start + (g + 1) * font.height);
  if (!table) return font;
  // Per glyph, 16-bit characters up to FFFFh; FFFEh starts a sequence.
  std::size_t at = start + count * font.height;
  for (int g = 0; g < static_cast<int>(count) && at + 1 < d.size(); at += 2) {
    const char32_t u = d[at] | d[at + 1] << 8;
    if (u == 0xFFFF) ++g;
    else if (u != 0xFFFE) font.unicode[g].insert(u);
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
