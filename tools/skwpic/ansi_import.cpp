/*
 * Turns ANSI art into a picture by printing it through the viewer's interpreter and reading the
 * cells back out of video memory.
 */
#include "tools/skwpic/ansi_import.h"

#include "platform/adapter.h"
#include "screen/text_screen.h"
#include "tools/skwpack/sources.h"
#include "viewer/ansi_display.h"

namespace skw::picfile {

PicFile FromAnsi(std::string_view ansi, const std::string& name, int width, int height) {
  TextScreen screen;
  screen.SetVideoMode(0);
  screen.SetTextSize(80, 50);
  AnsiState state;
  InitAnsiDisplay(state, screen);
  ClearAnsiWindow(state);
  AnsiPrint(state, pack::StripSauce(ansi));

  PicFile picture;
  picture.name = name;
  picture.width = width;
  picture.height = height;
  const std::uint8_t* video = TheAdapter().video;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // A cell is two bytes, character then attribute, in rows of 80: row 1, column 2 starts at
      // byte 164. Width must stay within 80 and height within 50.
      const std::uint8_t* cell = video + (row * 80 + column) * 2;
      picture.chars.push_back(cell[0]);
      picture.fg.push_back(cell[1] & 0x0F);
      // A blinking cell keeps its background as 8-15, as the .pic form writes it.
      picture.bg.push_back(static_cast<std::uint8_t>(((cell[1] >> 4) & 7) | (cell[1] & 0x80 ? 8 : 0)));
    }
  }
  return picture;
}

}  // namespace skw::picfile
