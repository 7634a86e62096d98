/*
 * Holds the five menu layouts and the exit prompt's colours as constant tables, each looked up by
 * a layout number counted from 1. The order of a layout's labels is the order of its choices: the
 * main menu uses the same number to pick the label and the section it opens, so moving a label
 * means moving the section entry in all layouts too. The bar layout counts seven entries and fills
 * the eighth slot with an empty label. Each exit prompt background equals the box.colour of the
 * same layout, so a change to one calls for the other.
 */
#include "shell/menu_layouts.h"

namespace skw {
namespace {

using pictures::Picture;

// Labels are printed exactly as written here, blanks included. Layout 1's
// highlight is one cell shorter, so its 19th cell keeps the normal colours.
// clang-format off
constexpr MenuLayout kLayouts[5] = {
    {Picture::MenuScreen1, 15, 0, 11, 3, true, MenuNavigation::Vertical, 8, {3, 11, 3, 8},
     {{{10, 48, "   Introduction    ", "   Introduction   "},
       {11, 48, "      General      ", "      General     "},
       {12, 48, "    Group News     ", "    Group News    "},
       {13, 48, "      Reviews      ", "      Reviews     "},
       {14, 48, "    Interviews     ", "    Interviews    "},
       {15, 48, "      Artwork      ", "      Artwork     "},
       {16, 48, "   Applications    ", "   Applications   "},
       {17, 48, "       Exit        ", "       Exit       "}}}},
    {Picture::MenuScreen2, 7, 0, 15, 0, true, MenuNavigation::Vertical, 8, {7, 15, 7, 8},
     {{{5, 3, "    Introduction   ", "    Introduction   "},
       {6, 3, "       General     ", "       General     "},
       {7, 3, "     Group News    ", "     Group News    "},
       {8, 3, "       Reviews     ", "       Reviews     "},
       {9, 3, "     Interviews    ", "     Interviews    "},
       {10, 3, "       Artwork     ", "       Artwork     "},
       {11, 3, "     Applications  ", "     Applications  "},
       {12, 3, "        Exit       ", "        Exit       "}}}},
    {Picture::MenuScreen3, 15, 0, 15, 7, false, MenuNavigation::Vertical, 8, {7, 15, 7, 8},
     {{{16, 4, " Introduction ", " Introduction "},
       {17, 4, "   General    ", "   General    "},
       {18, 4, "  Group News  ", "  Group News  "},
       {19, 4, "   Reviews    ", "   Reviews    "},
       {20, 4, "  Interviews  ", "  Interviews  "},
       {21, 4, "   Artwork    ", "   Artwork    "},
       {22, 4, " Applications ", " Applications "},
       {23, 4, "     Exit     ", "     Exit     "}}}},
    {Picture::MenuScreen4, 7, 0, 12, 5, false, MenuNavigation::Horizontal, 7, {5, 13, 5, 8},
     {{{24, 8, " Introduction ", " Introduction "},
       {24, 22, " General ", " General "},
       {24, 31, " Group News ", " Group News "},
       {24, 43, " Reviews ", " Reviews "},
       {24, 52, " Interviews ", " Interviews "},
       {24, 64, " Artwork ", " Artwork "},
       {24, 73, " Apps ", " Apps "},
       {0, 0, "", ""}}}},
    {Picture::MenuScreen5, 8, 0, 7, 0, false, MenuNavigation::Grid, 8, {3, 11, 3, 8},
     {{{2, 11, "Introduction", "Introduction"},
       {2, 29, "General", "General"},
       {2, 43, "Group News", "Group News"},
       {2, 61, "Reviews", "Reviews"},
       {4, 12, "Interviews", "Interviews"},
       {4, 29, "Artwork", "Artwork"},
       {4, 42, "Applications", "Applications"},
       {4, 63, "Exit", "Exit"}}}},
};
// clang-format on

constexpr PromptColours kExitPrompt[5] = {{11, 3}, {15, 7}, {15, 7}, {12, 5}, {11, 3}};

}  // namespace

// The number must be 1 to 5 and is not checked; 0 would index before the table. Layout 5, for
// example, reads kLayouts[4]. The reference points to constant data that lives as long as the
// program, so callers may keep it.
const MenuLayout& LayoutFor(int layout) { return kLayouts[layout - 1]; }
// Takes the same 1 to 5, so state.MenuStyle must already have been set by the chooser.
PromptColours ExitPromptColours(int layout) { return kExitPrompt[layout - 1]; }

}  // namespace skw
