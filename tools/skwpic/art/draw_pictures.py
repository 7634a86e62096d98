#!/usr/bin/env python3
"""Draws the fourteen built-in pictures of SKW3 as .pic files.

    python3 draw_pictures.py [OUTDIR] [NAME...]

OUTDIR defaults to the pictures/ folder of the source tree; with names, only
those pictures are drawn. The pictures are committed; run this only to redraw
them, then look at each with skwpic to-ans and an ANSI viewer."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from canvas import *  # noqa: E402,F401,F403
import canvas as K  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "..", "pictures"))

SIGN = "gR7"  # Gloomrider7 drew the issue-three screens
PICTURES = {}


def picture(fn):
    PICTURES[fn.__name__] = fn
    return fn


# ---------------------------------------------------------------------------
# Shared pieces

CYAN_RAMP = [(WHITE, BLACK), (LCYAN, BLACK), (LCYAN, BLACK), (CYAN, BLACK), (CYAN, BLUE, "▓")]
STEEL_RAMP = [(WHITE, BLACK), (WHITE, BLACK), (GREY, BLACK), (GREY, BLACK), (DGREY, BLACK)]
SLATE_RAMP = [(WHITE, BLACK), (LBLUE, BLACK), (GREY, BLACK), (BLUE, BLACK, "█"), (BLUE, BLACK, "▓")]
MAGENTA_RAMP = [(WHITE, BLACK), (LMAGENTA, BLACK), (LMAGENTA, BLACK), (MAGENTA, BLACK), (MAGENTA, RED, "▓")]
SHADOW_RAMP = [(GREY, BLACK), (GREY, BLACK), (DGREY, BLACK), (DGREY, BLACK), (DGREY, BLACK, "▓")]
DROP = ("░", DGREY)
BLUE_DROP = ("▒", BLUE)


def signature(cv, r, c, fg=DGREY):
    cv.put(r, c, SIGN, fg, BLACK)


def labels(cv, rows_cols_texts, fg, bg):
    for r, c, text in rows_cols_texts:
        cv.put(r, c, text, fg, bg)


# The main menu's labels, as the menu prints them (normal form).
MENU1 = ["   Introduction    ", "      General      ", "    Group News     ", "      Reviews      ",
         "    Interviews     ", "      Artwork      ", "   Applications    ", "       Exit        "]
MENU2 = ["    Introduction   ", "       General     ", "     Group News    ", "       Reviews     ",
         "     Interviews    ", "       Artwork     ", "     Applications  ", "        Exit       "]
MENU3 = [" Introduction ", "   General    ", "  Group News  ", "   Reviews    ",
         "  Interviews  ", "   Artwork    ", " Applications ", "     Exit     "]
MENU4 = [(8, " Introduction "), (22, " General "), (31, " Group News "), (43, " Reviews "),
         (52, " Interviews "), (64, " Artwork "), (73, " Apps ")]
MENU5 = [(2, 11, "Introduction"), (2, 29, "General"), (2, 43, "Group News"), (2, 61, "Reviews"),
         (4, 12, "Interviews"), (4, 29, "Artwork"), (4, 42, "Applications"), (4, 63, "Exit")]


# ---------------------------------------------------------------------------


@picture
def MenuScreen1():
    cv = Canvas()
    sparkle(cv, 1, 1, 16, 80, seed=11, count=50, glyphs="·∙", fg=BLUE)
    sparkle(cv, 1, 1, 12, 80, seed=12, count=8, glyphs="·", fg=CYAN)

    # The city at night, the tower standing in it.
    skyline(cv, 24, 1, 80, seed=3, layers=[
        ("▒", DGREY, BLACK, 3, 7, 0.0),
        (" ", BLUE, BLUE, 1, 4, 0.4),
    ])
    cv.fill(24, 1, 24, 80, "▀", BLUE, BLACK)

    # The logo, stacked in two words on the left.
    cv.clear(2, 2, 16, 42)
    big_text(cv, 3, 4, "SKARN", CYAN_RAMP, shadow=DROP)
    big_text(cv, 9, 4, "WEAVE", CYAN_RAMP, shadow=DROP)
    cv.put(15, 6, "i s s u e   # 3", LCYAN)
    cv.put(15, 25, "·", DGREY)
    cv.put(15, 27, "early 1995", CYAN)
    cv.clear(17, 4, 18, 38)
    cv.put(17, 6, "ansi · articles · art · apps", CYAN)

    # The tower: a bevelled frame that holds the labels, on shaded pillars.
    top, bottom, left, right = 7, 20, 46, 68
    cv.clear(top - 4, left - 3, 23, right + 3)
    frame(cv, top, left, bottom, right, "double", fg=CYAN, light=LCYAN, dark=BLUE)
    cv.put(top, left + 7, "╡ main menu ╞", LCYAN)
    cv.set(top, left + 7, "╡", CYAN)
    cv.set(top, left + 19, "╞", CYAN)
    for r in range(top, 24):
        cv.put(r, left - 3, "░▒▓", CYAN, BLACK)
        cv.put(r, right + 1, "▓▒░", CYAN, BLACK)
    for r in range(bottom + 1, 24):
        cv.fill(r, left, r, right, "▓", BLUE, BLACK)
        for c in range(left + 2, right - 1, 4):
            cv.put(r, c, "■", LCYAN if (r + c) % 3 else CYAN, BLACK)
    # Battlements and the spire above the tower.
    for i, c in enumerate(range(left - 3, right + 4)):
        if i % 4 < 2:
            cv.set(top - 1, c, "▄", LCYAN, BLACK)
    cv.put(top - 2, left + 3, "▄" * 17, CYAN)
    cv.put(top - 3, left + 7, "▄▄▄▓▓▓▓▓▄▄▄", LCYAN)
    cv.put(top - 4, left + 11, "▄▄▄", WHITE)
    cv.recolour(top - 3, left + 10, top - 3, left + 14, LCYAN, CYAN)
    # Trim inside the tower, above and below the labels.
    hbar(cv, 8, left + 2, right - 2, [("─", CYAN), ("─", CYAN), ("─", BLUE), ("·", BLUE)])
    hbar(cv, 19, left + 2, right - 2, [("─", CYAN), ("─", CYAN), ("─", BLUE), ("·", BLUE)])
    labels(cv, [(9 + n, 48, t) for n, t in enumerate(MENU1, 1)], WHITE, BLACK)

    # The status row.
    cv.fill(25, 1, 25, 80, " ", GREY, BLACK)
    cv.put(25, 2, "skarnweave #3", CYAN)
    cv.put(25, 17, "·  arrows move  ◄┘ opens  F1 help  F2 interface", DGREY)
    signature(cv, 25, 77)
    return cv


def main(argv):
    out = DEFAULT_OUT
    names = []
    for a in argv:
        if os.path.isdir(a) or a.endswith("/"):
            out = a
        else:
            names.append(a)
    for name in names or sorted(PICTURES):
        cv = PICTURES[name]()
        cv.save(os.path.join(out, name + ".pic"), name,
                ["Skarnweave issue #3: " + name + ".", "Drawn by draw_pictures.py in tools/skwpic/art/;"
                 " the grids below are chars, fg and bg of every cell."])


if __name__ == "__main__":
    main(sys.argv[1:])
