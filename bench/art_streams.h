// The art-like streams the interpreter's benchmarks feed it, each made by a
// seeded generator, so that every run (native or WebAssembly) reads the
// same bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace skw::bench {

inline constexpr std::int64_t kBigStream = 10 << 20;

// The streams, each made by a seeded generator.
enum class Stream : int { Scrolling, InPlace, Colourful };
inline constexpr const char* kStreamNames[] = {"scrolling", "in place", "colourful"};

// Rows of 80 columns ended by CR LF: half-tone and block characters with
// some letters. A row of 80 wraps at once and the line end moves down again,
// so each takes two screen rows.
// - Scrolling: colour changes every few characters and runs of cursor-forward
//   skips, as drawn art is; it runs down the screen and scrolls twice a row
//   once at the bottom.
// - In place: the same rows, started again at the top (ESC [H) every 12
//   rows, as an animation does; it never scrolls.
// - Colourful: art coloured cell by cell, about 20 colour sequences a row
//   (foreground, background, bright, in the forms art uses) and no skips;
//   it scrolls as the first.
inline std::string MakeArt(std::size_t bytes, Stream stream) {
  static constexpr unsigned char kGlyphs[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xDD, 0xDE,
                                              0xFE, ' ',  'k',  'r',  'w',  '.',  ':',  0xFA};
  std::mt19937 random(1993);
  auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto glyphs = [&](std::string& art, int run, int& column) {
    for (; run > 0 && column < 80; --run, ++column) art += static_cast<char>(kGlyphs[below(sizeof kGlyphs)]);
  };
  std::string art;
  art.reserve(bytes + 512);
  for (int line = 0; art.size() < bytes; ++line) {
    if (stream == Stream::InPlace && line % 12 == 0) art += "\x1b[H";
    int column = 0;
    while (column < 80) {
      if (stream == Stream::Colourful) {
        // A colour for every 4 cells on average.
        art += "\x1b[";
        switch (below(4)) {
          case 0: art += below(2) ? "0;1;" : "0;"; break;
          case 1: art += "1;"; break;
          default: break;
        }
        art += (below(2) ? "3" : "4") + std::to_string(below(8));
        if (below(2)) art += ";4" + std::to_string(below(8));
        art += 'm';
        glyphs(art, 1 + below(7), column);
        continue;
      }
      const int roll = below(10);
      if (roll < 3) {
        art += "\x1b[";
        if (below(2)) art += below(2) ? "1;" : "0;";
        art += "3" + std::to_string(below(8));
        if (below(3) == 0) art += ";4" + std::to_string(below(8));
        art += 'm';
      } else if (roll == 3) {
        const int skip = std::min(1 + below(12), 80 - column);
        art += "\x1b[" + std::to_string(skip) + "C";
        column += skip;
        continue;
      }
      glyphs(art, 2 + below(6), column);
    }
    art += "\r\n";
  }
  return art;
}

}  // namespace skw::bench
