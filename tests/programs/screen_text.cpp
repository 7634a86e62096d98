// Prints a screen the headless console wrote as the glyphs a terminal shows
// for it (code page 437 in UTF-8, as the screen view shows each code), one
// line per row: what the browser reader's tests compare the page's terminal
// with.
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "render/screen_view.h"
#include "tests/support/screen_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screen_text SCREEN_FILE\n");
    return 2;
  }
  const skw::test::ScreenFile screen(argv[1]);
  if (!screen.ok()) {
    std::fprintf(stderr, "screen_text: %s is no screen\n", argv[1]);
    return 1;
  }
  for (int row = 1; row <= screen.rows(); ++row) {
    std::string line;
    for (int column = 1; column <= 80; ++column) {
      skw::cp437::AppendUtf8(line, skw::render::ShownGlyph(screen.Char(row, column)));
    }
    std::printf("%s\n", line.c_str());
  }
  return 0;
}
