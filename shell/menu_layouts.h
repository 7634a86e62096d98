// What differs between the five layouts of the main menu, as data.
#pragma once

#include <array>
#include <string_view>

#include "pictures/pictures.h"

namespace skw {

struct MenuLabel {
  int row, column;
  std::string_view normal;
  std::string_view highlight;  // the same text where a layout has only one
};

enum class MenuNavigation {
  Vertical,    // Down next, Up previous
  Horizontal,  // Right next, Left previous
  Grid,        // two rows of four: Right and Left along, Down and Up between
};

struct BoxColours {
  int colour, light, mid, dark;
};

struct MenuLayout {
  pictures::Picture picture;
  int normalFg, normalBg, highlightFg, highlightBg;
  bool labelsEndLines;  // PrintLine (layouts 1-2) or PrintText (3-5)
  MenuNavigation navigation;
  int entries;  // 8, or 7 in the bar layout without an Exit entry
  BoxColours box;
  std::array<MenuLabel, 8> labels;
};

const MenuLayout& LayoutFor(int layout);

// The exit prompt's colours per layout.
struct PromptColours {
  int fg, bg;
};
PromptColours ExitPromptColours(int layout);

}  // namespace skw
