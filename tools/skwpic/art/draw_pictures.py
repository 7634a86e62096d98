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
SLATE_RAMP = [(WHITE, BLACK), (LBLUE, BLACK), (GREY, BLACK), (GREY, BLUE, "▓"), (LBLUE, BLUE, "▒")]
MAGENTA_RAMP = [(WHITE, BLACK), (LMAGENTA, BLACK), (LMAGENTA, BLACK), (MAGENTA, BLACK), (MAGENTA, RED, "▓")]
SHADOW_RAMP = [(GREY, BLACK), (GREY, BLACK), (DGREY, BLACK), (DGREY, BLACK), (DGREY, BLACK, "▓")]
DROP = ("░", DGREY)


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
    # The spire: a pointed roof, lit on its left face.
    mid = (left + right) / 2.0
    apex = 2 * (top - 5)

    def spire(x, y):
        if y < apex or y > 2 * (top - 1) - 1:
            return None
        half = (y - apex) * 0.9 + 0.5
        if abs(x - mid) > half:
            return None
        if y == apex:
            return WHITE
        return LCYAN if x < mid - 0.5 else (CYAN if x < mid + half - 1 else BLUE)
    paint_pixels(cv, top - 5, top - 2, left, right, spire)
    cv.set(top - 5, int(mid), "│", CYAN)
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



def rivet_plate(cv, r1, c1, r2, c2, seed):
    """Brushed steel: grey streaks on black with rivets in the corners."""
    rnd = noise(seed)
    for r in range(r1, r2 + 1):
        for c in range(c1, c2 + 1):
            x = rnd.random()
            ch = "░" if x < 0.55 else ("▒" if x < 0.8 else " ")
            cv.set(r, c, ch, DGREY, BLACK)
    for r, c in ((r1, c1), (r1, c2), (r2, c1), (r2, c2)):
        cv.set(r, c, "■", GREY, BLACK)


@picture
def MenuScreen2():
    cv = Canvas()
    # The ledger's cover: steel plates across the screen.
    rivet_plate(cv, 1, 1, 25, 80, seed=21)
    # The contents column, top left.
    cv.clear(2, 1, 15, 24)
    frame(cv, 4, 2, 13, 22, "single", fg=GREY, light=WHITE, dark=DGREY)
    cv.fill(2, 2, 2, 22, "▄", DGREY)
    cv.fill(3, 2, 3, 22, " ", WHITE, GREY)
    cv.centre(3, "contents", BLACK, GREY, 2, 22)
    cv.put(3, 3, "■", WHITE, GREY)
    cv.put(3, 21, "■", WHITE, GREY)
    cv.fill(14, 2, 14, 22, "▀", DGREY)
    cv.centre(15, "skw·3 ledger", DGREY, BLACK, 2, 22)
    labels(cv, [(4 + n, 3, t) for n, t in enumerate(MENU2, 1)], GREY, BLACK)

    # The logo on a cleared panel to the right.
    cv.clear(2, 27, 15, 79)
    big_text(cv, 3, 35, "SKARN", STEEL_RAMP, shadow=DROP)
    big_text(cv, 9, 37, "WEAVE", STEEL_RAMP, shadow=DROP)
    for r in range(3, 14):
        cv.put(r, 29, "▐", DGREY)
        cv.put(r, 76, "▌", DGREY)
    cv.put(8, 29, "▐", GREY)
    cv.put(8, 76, "▌", GREY)
    cv.put(15, 30, "issue #3 ─────────────────────────── early 1995", GREY)
    cv.recolour(15, 39, 15, 66, DGREY)

    # The ledger page: what this issue holds.
    cv.clear(17, 3, 23, 78)
    frame(cv, 17, 3, 23, 78, "dtop", fg=GREY, light=WHITE, dark=DGREY)
    cv.put(17, 6, "╡ ledger ╞", GREY)
    cv.put(17, 8, "ledger", WHITE)
    rows = [
        ("no.", "entry", "held"),
        ("01", "articles", "news, reviews, interviews, VUL's word"),
        ("02", "ansi", "eleven screens · opener by Gloomrider7"),
        ("03", "applications", "artists · writers · couriers · sites"),
    ]
    for i, (a, b, c) in enumerate(rows):
        fg = GREY if i else DGREY
        cv.put(18 + i + (1 if i else 0), 5, a, WHITE if i else DGREY)
        cv.put(18 + i + (1 if i else 0), 10, b, fg)
        cv.put(18 + i + (1 if i else 0), 25, c, DGREY if i else DGREY)
    cv.fill(19, 5, 19, 76, "─", DGREY)
    cv.fill(24, 1, 25, 80, " ")
    rivet_plate(cv, 24, 1, 24, 80, seed=22)
    cv.put(25, 2, "skarnweave #3", GREY)
    cv.put(25, 17, "·  arrows move  ◄┘ opens  F1 help  F2 interface", DGREY)
    signature(cv, 25, 77)
    return cv


def ridge(seed, c1, c2, peaks, lo, hi):
    """Heights (in pixel rows above the base) of a mountain ridge with `peaks`
    peaks between `lo` and `hi` pixels high."""
    rnd = noise(seed)
    tops = [(rnd.uniform(c1, c2), rnd.uniform(lo, hi), rnd.uniform(0.6, 1.4)) for _ in range(peaks)]
    heights = {}
    for c in range(c1, c2 + 1):
        h = max(ph - abs(c - pc) * slope for pc, ph, slope in tops)
        heights[c] = max(lo / 2, h + rnd.uniform(-0.6, 0.6))
    return heights


@picture
def MenuScreen3():
    cv = Canvas()
    sparkle(cv, 1, 1, 14, 80, seed=31, count=30, glyphs="·∙", fg=DGREY)
    # Slate ridges, far to near; snow on the far peaks.
    base = 2 * 24  # pixel row under the last ground row
    far = ridge(71, 1, 80, 5, 16, 26)
    mid = ridge(72, 1, 80, 6, 9, 18)
    near = ridge(73, 1, 80, 4, 4, 10)

    def pix(x, y):
        up = base - y
        if up <= near[x]:
            return BLUE
        if up <= mid[x]:
            return DGREY
        if up <= far[x]:
            return WHITE if far[x] - up < 1.5 and far[x] > 22 else GREY
        mx, my = x - 68, y - 21
        if mx * mx + my * my <= 12 and not (mx + 1.5) ** 2 + (my + 0.5) ** 2 <= 9:
            return WHITE
        return None
    paint_pixels(cv, 9, 24, 1, 80, pix)
    # Texture the slate: strata lines across the mid ridge.
    rnd = noise(74)
    for r in range(9, 25):
        for c in range(1, 81):
            cell = cv.cell(r, c)
            if cell[0] == "█" and cell[1] == DGREY and rnd.random() < 0.35:
                cv.set(r, c, "▓", DGREY, BLUE)
            elif cell[0] == " " and cell[2] == GREY:
                cv.set(r, c, "▒" if rnd.random() < 0.7 else "▓", GREY, BLUE)
            elif cell[0] == " " and cell[2] == BLUE and rnd.random() < 0.3:
                cv.set(r, c, "░", DGREY, BLUE)
    # The logo across the top.
    cv.clear(1, 1, 8, 80)
    big_text(cv, 2, 5, "SKARNWEAVE", SLATE_RAMP, shadow=DROP)
    cv.put(8, 6, "issue #3", LBLUE)
    cv.put(8, 15, "·", DGREY)
    cv.put(8, 17, "ansi & articles cut from the slate", GREY)
    cv.put(8, 65, "early 1995", LBLUE)

    # The corner: a slate slab that holds the list.
    cv.clear(14, 1, 25, 21)
    frame(cv, 14, 2, 24, 19, "double", fg=GREY, light=WHITE, dark=DGREY)
    cv.centre(15, "sections", LBLUE, c1=3, c2=18)
    cv.put(15, 4, "■", DGREY)
    cv.put(15, 17, "■", DGREY)
    labels(cv, [(15 + n, 4, t) for n, t in enumerate(MENU3, 1)], WHITE, BLACK)
    for r in range(15, 25):
        cv.set(r, 20, "▓" if r < 24 else "▀", DGREY, BLACK)
    cv.fill(25, 1, 25, 80, " ")
    cv.put(25, 3, "▀" * 18, DGREY)
    cv.put(25, 24, "arrows move  ◄┘ opens  F1 help  F2 interface", DGREY)
    signature(cv, 25, 77)
    return cv


@picture
def MenuScreen4():
    cv = Canvas()
    sparkle(cv, 1, 1, 12, 80, seed=41, count=40, glyphs="·∙", fg=MAGENTA)
    # The evening sky darkens upward; the sun sits on the sea at row 18.
    horizon = 2 * 17 + 1  # last pixel row of the sky
    cx, cy, rad = 40.5, horizon + 1, 15.0

    def sky(x, y):
        dy = y - cy
        dx = x - cx
        if dx * dx + dy * dy <= rad * rad and y <= horizon:
            up = horizon - y
            # Black cuts through the lower half, wider near the sea.
            if up < 12 and up % 3 == 0:
                return None
            return [LMAGENTA, LMAGENTA, LRED, LRED, LRED, YELLOW, YELLOW, YELLOW, YELLOW][min(8, up * 9 // 15)]
        return None
    for r, g, fg in ((13, "░", MAGENTA), (14, "░", MAGENTA), (15, "▒", MAGENTA), (16, "▒", MAGENTA),
                     (17, "▓", MAGENTA), (12, "░", BLUE), (11, "░", BLUE)):
        cv.fill(r, 1, r, 80, g, fg, BLACK)
    paint_pixels(cv, 9, 17, 1, 80, sky)
    # The sea: the sun's reflection breaks up in stripes.
    rnd = noise(42)
    cv.fill(18, 1, 22, 80, " ")
    for r in range(18, 23):
        depth = r - 18
        half = 15 - depth * 3
        colour = [LRED, LMAGENTA, LMAGENTA, MAGENTA, MAGENTA][depth]
        c = int(cx - half)
        while c < cx + half:
            run = rnd.randint(2, 5)
            for x in range(c, min(int(cx + half), c + run)):
                cv.set(r, x, "▀" if r % 2 == 0 else "▄", colour, BLACK)
            c += run + rnd.randint(1, 2)
        for _ in range(10):
            x = rnd.randint(1, 78)
            if abs(x - cx) > half + 2:
                cv.put(r, x, "─" * rnd.randint(1, 3), BLUE if rnd.random() < 0.6 else MAGENTA)
    cv.fill(18, 1, 18, 80, "▀", MAGENTA, BLACK)
    for c in range(int(cx - 15), int(cx + 16)):
        cv.set(18, c, "▀", LRED, BLACK)
    # The logo over the sky.
    cv.clear(1, 1, 8, 80)
    big_text(cv, 2, 5, "SKARNWEAVE", MAGENTA_RAMP, shadow=DROP)
    cv.centre(8, "─── skarnweave issue #3 · early 1995 ───", MAGENTA)
    cv.recolour(8, 24, 8, 57, LMAGENTA)
    # The strip on row 24, between two magenta rails.
    cv.fill(23, 1, 25, 80, " ")
    cv.fill(23, 6, 23, 80, "▄", MAGENTA)
    cv.fill(25, 6, 25, 80, "▀", MAGENTA)
    cv.set(24, 6, "█", MAGENTA)
    cv.set(24, 79, "▐", MAGENTA)
    cv.set(24, 80, "█", MAGENTA)
    cv.put(24, 1, "░▒▓▓", MAGENTA)
    labels(cv, [(24, c, t) for c, t in MENU4], GREY, BLACK)
    cv.put(23, 1, "▄▄▄▄", MAGENTA)
    cv.put(25, 1, "▀▀▀▀", MAGENTA)
    cv.put(22, 62, "◄ ► move · ESC exit", MAGENTA)
    return cv


@picture
def MenuScreen5():
    cv = Canvas()
    # The deck: two dark rows of labels between shaded rails.
    cv.fill(1, 1, 1, 80, "▄", DGREY)
    cv.fill(3, 1, 3, 80, "─", DGREY)
    cv.fill(5, 1, 5, 80, "▀", DGREY)
    for r in (2, 4):
        cv.put(r, 1, "▓▒░", DGREY)
        cv.put(r, 78, "░▒▓", DGREY)
    for c in (26, 40, 58):
        cv.set(2, c, "│", BLACK)
        cv.set(3, c, "┼", DGREY)
        cv.set(4, c, "│", BLACK)
    for r, c, t in MENU5:
        cv.put(r, c, t, DGREY, BLACK)
    # Under the deck, the group's weave in shadow.
    weave(cv, 7, 1, 24, 80, warp=BLUE, weft=DGREY, cell=4)
    cv.clear(8, 3, 16, 78)
    big_text(cv, 9, 5, "SKARNWEAVE", SHADOW_RAMP, shadow=("░", DGREY))
    cv.fill(8, 3, 8, 78, "▄", BLACK)
    cv.clear(15, 3, 16, 78)
    cv.centre(15, "issue #3  ·  early 1995  ·  out of the shadows", DGREY)
    cv.recolour(15, 17, 15, 24, GREY)
    # A plaque for the keys.
    cv.clear(19, 20, 21, 61)
    frame(cv, 19, 20, 21, 61, "single", fg=DGREY, light=GREY, dark=DGREY)
    cv.centre(20, "◄ ► move   ↑ ↓ change deck   ◄┘ open", DGREY, c1=20, c2=61)
    cv.fill(25, 1, 25, 80, " ")
    cv.put(25, 2, "skarnweave #3", DGREY)
    cv.put(25, 55, "F1 help  F2 interface", DGREY)
    signature(cv, 25, 77, BLUE)
    return cv


CHOOSER = ["Cyan Tower", "Steel Ledger", "Slate Corner", "Magenta Strip", "Shadow Deck"]


@picture
def StyleChooserScreen():
    cv = Canvas()
    weave(cv, 1, 1, 25, 80, warp=BLUE, weft=DGREY, cell=4)
    cv.clear(2, 4, 9, 77)
    big_text(cv, 3, 5, "SKARNWEAVE", CYAN_RAMP, shadow=DROP)
    cv.clear(11, 14, 24, 67)
    frame(cv, 11, 15, 23, 66, "double", fg=CYAN, light=LCYAN, dark=BLUE)
    cv.centre(12, "Select A Menu Interface", WHITE, c1=15, c2=66)
    cv.centre(13, "five ways into issue #3", CYAN, c1=15, c2=66)
    hbar(cv, 14, 17, 64, [("─", CYAN), ("─", CYAN), ("─", BLUE), ("·", BLUE)])
    for n, name in enumerate(CHOOSER):
        r = 16 + n
        cv.put(r, 21, "<", GREY, BLACK)
        cv.put(r, 22, name.center(38), GREY, BLACK)
        cv.put(r, 60, ">", GREY, BLACK)
        cv.put(r, 18, "%d" % (n + 1), DGREY)
    hbar(cv, 21, 17, 64, [("─", CYAN), ("─", CYAN), ("─", BLUE), ("·", BLUE)])
    hint = "↑↓ Choose   Enter Selects   ESC Leaves"
    c0 = cv.centre(22, hint, CYAN, c1=15, c2=66)
    for word in ("↑↓", "Enter", "ESC"):
        k = hint.index(word)
        cv.recolour(22, c0 + k, 22, c0 + k + len(word) - 1, WHITE)
    cv.fill(25, 1, 25, 80, " ")
    cv.put(25, 2, "skarnweave #3", CYAN)
    cv.put(25, 47, "F2 in a menu brings you here", DGREY)
    signature(cv, 25, 77)
    return cv


HELP_MENUS = ["F1 -- Help", "F2 -- Change Interface", "F3 -- Change .MOD", "↑↓ -- Scroll Up/Down",
              "◄┘ -- Choose Selection", "ESC - Move Back"]
HELP_READER = ["↑↓ -- Scroll Up/Down", "PUp - Scroll Up 1 Screen", "PDn - Scroll Down 1 Screen",
               "ESC - Exit Reader", "F1 -- Search For Keyword/Phrase"]


@picture
def HelpScreen():
    cv = Canvas()
    weave(cv, 1, 1, 25, 80, warp=BLUE, weft=BLUE, cell=4)
    cv.clear(2, 3, 24, 78)
    frame(cv, 2, 3, 24, 78, "double", fg=CYAN, light=LCYAN, dark=BLUE)
    small_text(cv, 3, 6, "HELP", [WHITE, LCYAN, LCYAN, CYAN, CYAN])
    cv.put(4, 28, "finding your way through skarnweave #3", CYAN)
    cv.put(5, 28, "─" * 38, BLUE)
    # Two panels side by side, a key to a row.
    for (c1, c2, title, lines) in ((5, 38, "MENUS", HELP_MENUS), (41, 76, "READER", HELP_READER)):
        frame(cv, 7, c1, 20, c2, "single", fg=CYAN, light=LCYAN, dark=BLUE)
        cv.put(7, c1 + 2, "╡ " + title + " ╞", LCYAN)
        cv.set(7, c1 + 2, "╡", CYAN)
        cv.set(7, c1 + 4 + len(title) + 1, "╞", CYAN)
        for i, line in enumerate(lines):
            r = 9 + i * 2
            cv.put(r, c1 + 3, line, GREY)
            key = line.split(" ")[0]
            cv.put(r, c1 + 3, key, WHITE)
    cv.put(19, 44, "◄ ► change the text colour", DGREY)
    cv.centre(22, "Press any key to continue", WHITE, c1=3, c2=78)
    cv.put(22, 24, "░▒▓", BLUE)
    cv.put(22, 55, "▓▒░", BLUE)
    cv.centre(23, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀", CYAN, c1=3, c2=78)
    signature(cv, 23, 74, BLUE)
    return cv



def top_rule(cv, r, c1, c2, colours=(BLUE, CYAN, LCYAN, WHITE)):
    """A line of half blocks that brightens toward the middle."""
    n = c2 - c1 + 1
    for i in range(n):
        d = 1.0 - abs(i - (n - 1) / 2.0) / ((n - 1) / 2.0)
        cv.set(r, c1 + i, "▀", colours[min(len(colours) - 1, int(d * len(colours)))], BLACK)


@picture
def PagerScreen():
    cv = Canvas()
    # The masthead.
    small_text(cv, 1, 3, "SKARNWEAVE", [WHITE, LCYAN, LCYAN, CYAN, CYAN])
    cv.put(1, 57, "the article reader", LCYAN)
    cv.put(2, 57, "issue #3 · early 1995", CYAN)
    cv.put(3, 57, "────────────────────", BLUE)
    # The header: title, author and date, and the position meter in its slot.
    weave(cv, 4, 3, 6, 14, warp=CYAN, weft=BLUE, cell=3)
    for r in (4, 5, 6):
        cv.set(r, 16, "│", BLUE)
    cv.put(4, 18, "Title:", LCYAN)
    cv.put(5, 18, "Author:", LCYAN)
    cv.put(6, 18, "Date Submitted:", LCYAN)
    cv.put(4, 54, "reading position", DGREY)
    cv.put(5, 51, "▄" * 22, DGREY)
    cv.put(7, 51, "▀" * 22, DGREY)
    cv.set(6, 51, " ")
    cv.put(6, 49, "0%", CYAN)
    cv.put(6, 73, "100%", CYAN)
    cv.put(7, 3, "─" * 46, BLUE)
    cv.put(7, 74, "─" * 5, BLUE)
    # Between the header and the text.
    top_rule(cv, 8, 1, 80)
    # Rows 9 to 22 are the article's own.
    top_rule(cv, 23, 1, 80, colours=(BLUE, BLUE, CYAN, LCYAN))
    for c in range(1, 81):
        cv.set(23, c, "▄", cv.cell(23, c)[1], BLACK)
    keys = "↑↓ Scroll  PgUp PgDn Page  ◄► Colour  ESC -- Exit Reader  F1 -- Search For Text"
    c0 = cv.centre(24, keys, CYAN)
    for word in ("↑↓", "PgUp", "PgDn", "◄►", "ESC", "F1"):
        i = keys.index(word)
        cv.recolour(24, c0 + i, 24, c0 + i + len(word) - 1, WHITE)
    top_rule(cv, 25, 1, 80, colours=(BLACK, BLUE, BLUE, CYAN))
    signature(cv, 25, 77, BLUE)
    return cv


ARTWORK_HEADINGS = [(8, "Group"), (22, "Artist"), (44, "Title"), (59, "Category")]


@picture
def ArtworkScreen():
    cv = Canvas()
    # Gallery walls: the weave in the dark.
    weave(cv, 1, 1, 25, 80, warp=DGREY, weft=BLUE, cell=4)
    cv.clear(1, 2, 7, 79)
    small_text(cv, 1, 4, "GALLERY", [WHITE, LCYAN, LCYAN, CYAN, CYAN])
    cv.put(1, 41, "the ansi of skarnweave issue #3", LCYAN)
    cv.put(2, 41, "ten works from ten groups,", CYAN)
    cv.put(3, 41, "each shown full screen", CYAN)
    cv.put(5, 4, "pick a work and let it fill the screen", DGREY)
    # The line-mode window: the program prints 25 or 50 into it.
    cv.put(4, 50, "▄" * 18, DGREY)
    cv.put(6, 50, "▀" * 18, DGREY)
    cv.set(5, 50, "▐", DGREY)
    cv.set(5, 67, "▌", DGREY)
    cv.put(5, 52, "Line Mode:", LCYAN)
    cv.put(7, 4, "─" * 74, BLUE)
    # The frame of the list, the headings on top.
    cv.clear(8, 4, 22, 77)
    frame(cv, 8, 5, 21, 76, "double", fg=CYAN, light=LCYAN, dark=BLUE)
    for c, heading in ARTWORK_HEADINGS:
        cv.put(9, c, heading, WHITE)
    cv.put(10, 6, "─" * 70, DGREY)
    for c in (20, 42):
        cv.set(9, c, "│", DGREY)
        cv.set(10, c, "┼", DGREY)
    cv.set(10, 5, "╟", CYAN)
    cv.set(10, 76, "╢", BLUE)
    # Rows 11 to 20 hold the list; the program draws its separators.
    cv.put(21, 60, "╡ gallery ╞", CYAN)
    cv.put(21, 62, "gallery", LCYAN)
    cv.clear(23, 2, 24, 79)
    hint = "↑↓ Choose    Enter Views    V 25/50 Lines    ESC Back"
    c0 = cv.centre(23, hint, CYAN)
    for word in ("↑↓", "Enter", "V", "ESC"):
        k = hint.index(word + " ")
        cv.recolour(23, c0 + k, 23, c0 + k + len(word) - 1, WHITE)
    cv.centre(24, "Enter in the viewer brings you back here", DGREY)
    cv.fill(25, 1, 25, 80, " ")
    cv.put(25, 2, "skarnweave #3", CYAN)
    signature(cv, 25, 77)
    return cv


PERSONAL = ["Handle:", "Real Name:", "Age:", "Phone #:", "BBS Years:", "Modem Speed:", "Modem Type:"]
BOARD = ["Sysop? (Y/N):", "Board Name:", "Board #:", "Software:", "Disk Space:", "Affil. #1:",
         "Affil. #2:", "Affil. #3:"]


def form_screen(word, title, ramp, accent, dim, extra, board=BOARD, board_row=11, note=None, sub=None):
    """An application form: the heading, the two columns of questions and the
    form's own questions at the bottom. `extra` lists (row, answer column, label)."""
    cv = Canvas()
    big_text(cv, 1, 5, "SKARNWEAVE", ramp, shadow=DROP)
    cv.clear(6, 1, 9, 80)
    width = small_width(word)
    small_text(cv, 6, 3, word, [WHITE, accent, accent, accent, dim])
    cv.put(7, 5 + width, title, WHITE)
    cv.put(8, 5 + width, note or "answer each question, Enter after each", sub or dim)
    top_rule(cv, 9, 1, 80, colours=(BLACK, DGREY, dim, accent))
    cv.put(10, 3, "─ about you ", accent)
    cv.put(10, 15, "─" * 28, DGREY)
    cv.put(10, 45, "─ your board ", accent)
    cv.put(10, 58, "─" * 22, DGREY)
    for i, label in enumerate(PERSONAL):
        cv.put(11 + i, 15 - len(label), label, accent)
    for i, label in enumerate(board):
        cv.put(board_row + i, 57 - len(label), label, accent)
    for row, col, label in extra:
        cv.put(row, col - 1 - len(label), label, accent)
    for r in range(11, 25):
        cv.set(r, 1, "▌", dim)
    cv.put(21, 3, "─ more ", accent)
    cv.put(21, 10, "─" * 70, DGREY)
    cv.fill(25, 1, 25, 80, "▀", dim)
    cv.put(25, 3, " skarnweave #3 ", accent)
    cv.put(25, 62, " all answers kept ", DGREY)
    return cv


@picture
def ArtistFormScreen():
    return form_screen("ARTIST", "Artist Application", CYAN_RAMP, LCYAN, CYAN, [
        (19, 22, "Group Affiliations:"), (20, 22, "Past Affiliations:"),
        (22, 51, "One ANSI or VGA a month? (Y/N):"),
    ], note="draw for skarnweave: tell us who you are")


@picture
def WriterFormScreen():
    return form_screen("WRITER", "Writer Application", SLATE_RAMP, LBLUE, BLUE, [
        (19, 22, "Group Affiliations:"), (20, 22, "Past Affiliations:"),
        (22, 53, "Write three articles a month? (Y/N):"),
        (23, 53, "Courier them to our HQ board? (Y/N):"),
    ], note="write for skarnweave: tell us who you are", sub=GREY)


@picture
def DistSiteFormScreen():
    board = ["Board Name:", "Board #:", "Nodes:", "Software:", "Disk Space:", "Affil. #1:", "Affil. #2:",
             "Affil. #3:", "Networks:"]
    return form_screen("DIST SITE", "Distribution Site Application", MAGENTA_RAMP, LMAGENTA, MAGENTA, [
        (19, 22, "Group Affiliations:"), (20, 22, "Past Affiliations:"),
        (22, 58, "Pay the three-month fee? (Y/N):"),
        (23, 58, "If not, what can you offer?"),
        (24, 58, "If not, can you courier it yourself?"),
    ], board=board, note="carry skarnweave on your board")


@picture
def CourierFormScreen():
    return form_screen("COURIER", "Courier Application", STEEL_RAMP, WHITE, GREY, [
        (19, 22, "Group Affiliations:"), (20, 22, "Past Affiliations:"),
        (22, 33, "Pay for LD calls?"), (23, 33, "Call twice a week?"),
        (22, 67, "User Ref. #1:"), (23, 67, "User Ref. #2:"), (24, 67, "User Ref. #3:"),
    ], note="carry skarnweave from board to board")


@picture
def FarewellBanner():
    cv = Canvas(79, 8)
    big_text(cv, 1, 5, "SKARNWEAVE", CYAN_RAMP, shadow=DROP)
    for r in range(1, 6):
        cv.put(r, 1, "▓▒░", BLUE)
        cv.put(r, 77, "░▒▓", BLUE)
    cv.put(1, 1, "▄▄▄", BLUE)
    cv.put(1, 77, "▄▄▄", BLUE)
    cv.clear(6, 1, 7, 79)
    cv.centre(6, "thanks for reading issue #3  ·  see you in issue #4", CYAN)
    top_rule(cv, 7, 1, 79, colours=(BLACK, BLUE, CYAN, LCYAN))
    cv.put(8, 1, "You Entered The Magazine at ", GREY, BLACK)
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
