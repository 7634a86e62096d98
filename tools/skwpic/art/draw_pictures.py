#!/usr/bin/env python3
"""Draws the fourteen built-in pictures of SKW3 as .pic files.

    python3 draw_pictures.py [OUTDIR] [NAME...]

OUTDIR defaults to the pictures/ folder of the source tree; with names, only
those pictures are drawn. The pictures are committed; run this only to redraw
them, then look at each with skwpic to-ans and an ANSI viewer.

They are drawn with the art kit of tools/artgen/, the one the magazine's
works are drawn with; x and y count from 0 at the top left."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.normpath(os.path.join(HERE, "..", "..", "artgen")))

from canvas import *  # noqa: E402,F401,F403
from fonts import BIG, MINI, bitmap, draw_banded, draw_grad, text_width  # noqa: E402
import picfile  # noqa: E402
from scene import box, frame_line, skyline, sparkle, weave  # noqa: E402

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
HEADING = [WHITE, LCYAN, LCYAN, CYAN, CYAN]
TRIM = [("─", CYAN), ("─", CYAN), ("─", BLUE), ("·", BLUE)]


def logo(cv, x, y, word, bands, shadow=DROP):
    """The magazine's name in its five-row face."""
    draw_banded(cv, bitmap(BIG, word), x, y, bands, shadow)


def heading(cv, x, y, word, colours=HEADING):
    """A word in the small three-row face, one colour per pixel row."""
    draw_grad(cv, bitmap(MINI, word), x, 2 * y, colours)


def rule(cv, y, x0, x1, colours=(BLUE, CYAN, LCYAN, WHITE), ch="▀"):
    """A line of half blocks that brightens toward the middle."""
    frame_line(cv, y, list(reversed(colours)), ch, x0, x1)


def signature(cv, x, y, fg=DGREY):
    cv.write(x, y, SIGN, fg, BLACK)


def labels(cv, places, fg, bg):
    for x, y, text in places:
        cv.write(x, y, text, fg, bg)


# The main menu's labels, as the menu prints them (normal form).
MENU1 = ["   Introduction    ", "      General      ", "    Group News     ", "      Reviews      ",
         "    Interviews     ", "      Artwork      ", "   Applications    ", "       Exit        "]
MENU2 = ["    Introduction   ", "       General     ", "     Group News    ", "       Reviews     ",
         "     Interviews    ", "       Artwork     ", "     Applications  ", "        Exit       "]
MENU3 = [" Introduction ", "   General    ", "  Group News  ", "   Reviews    ",
         "  Interviews  ", "   Artwork    ", " Applications ", "     Exit     "]
MENU4 = [(7, " Introduction "), (21, " General "), (30, " Group News "), (42, " Reviews "),
         (51, " Interviews "), (63, " Artwork "), (72, " Apps ")]
MENU5 = [(10, 1, "Introduction"), (28, 1, "General"), (42, 1, "Group News"), (60, 1, "Reviews"),
         (11, 3, "Interviews"), (28, 3, "Artwork"), (41, 3, "Applications"), (62, 3, "Exit")]


# ---------------------------------------------------------------------------


@picture
def MenuScreen1():
    cv = Canvas(80, 25)
    sparkle(cv, 0, 0, 79, 15, seed=11, count=50, glyphs="·∙", fg=BLUE)
    sparkle(cv, 0, 0, 79, 11, seed=12, count=8, glyphs="·", fg=CYAN)

    # The city at night, the tower standing in it.
    skyline(cv, 23, 0, 79, seed=3, layers=[
        ("▒", DGREY, BLACK, 3, 7, 0.0),
        (" ", BLUE, BLUE, 1, 4, 0.4),
    ])
    cv.fill(0, 23, 79, 23, "▀", BLUE, BLACK)

    # The logo, stacked in two words on the left.
    cv.fill(1, 1, 41, 15)
    logo(cv, 3, 2, "SKARN", CYAN_RAMP)
    logo(cv, 3, 8, "WEAVE", CYAN_RAMP)
    cv.write(5, 14, "i s s u e   # 3", LCYAN)
    cv.write(24, 14, "·", DGREY)
    cv.write(26, 14, "early 1995", CYAN)
    cv.fill(3, 16, 37, 17)
    cv.write(5, 16, "ansi · articles · art · apps", CYAN)

    # The tower: a bevelled frame that holds the labels, on shaded pillars.
    top, bottom, left, right = 6, 19, 45, 67
    cv.fill(left - 3, top - 4, right + 3, 22)
    box(cv, left, top, right, bottom, "double", fg=CYAN, light=LCYAN, dark=BLUE)
    cv.write(left + 7, top, "╡ main menu ╞", LCYAN)
    cv.set(left + 7, top, "╡", CYAN)
    cv.set(left + 19, top, "╞", CYAN)
    for y in range(top, 23):
        cv.write(left - 3, y, "░▒▓", CYAN, BLACK)
        cv.write(right + 1, y, "▓▒░", CYAN, BLACK)
    for y in range(bottom + 1, 23):
        cv.fill(left, y, right, y, "▓", BLUE, BLACK)
        for x in range(left + 2, right - 1, 4):
            cv.write(x, y, "■", LCYAN if (x + y + 2) % 3 else CYAN, BLACK)
    # Battlements and the spire above the tower.
    for i, x in enumerate(range(left - 3, right + 4)):
        if i % 4 < 2:
            cv.set(x, top - 1, "▄", LCYAN, BLACK)
    # The spire: a pointed roof, lit on its left face.
    mid = (left + right) / 2.0
    apex = 2 * (top - 4)

    def spire(x, py):
        if py < apex or py > 2 * top - 1:
            return None
        half = (py - apex) * 0.9 + 0.5
        if abs(x - mid) > half:
            return None
        if py == apex:
            return WHITE
        return LCYAN if x < mid - 0.5 else (CYAN if x < mid + half - 1 else BLUE)
    cv.paint_pairs(left, top - 5, right, top - 2, spire, upper_on_dark=True)
    cv.set(int(mid), top - 5, "│", CYAN)
    # Trim inside the tower, above and below the labels.
    frame_line(cv, 7, TRIM, x0=left + 2, x1=right - 2)
    frame_line(cv, 18, TRIM, x0=left + 2, x1=right - 2)
    labels(cv, [(47, 8 + n, t) for n, t in enumerate(MENU1, 1)], WHITE, BLACK)

    # The status row.
    cv.fill(0, 24, 79, 24)
    cv.write(1, 24, "skarnweave #3", CYAN)
    cv.write(16, 24, "·  arrows move  ◄┘ opens  F1 help  F2 interface", DGREY)
    signature(cv, 76, 24)
    return cv


def rivet_plate(cv, x0, y0, x1, y1, seed):
    """Brushed steel: grey streaks on black with rivets in the corners."""
    r = rng(seed)
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            n = r.random()
            cv.set(x, y, "░" if n < 0.55 else ("▒" if n < 0.8 else " "), DGREY, BLACK)
    for x, y in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
        cv.set(x, y, "■", GREY, BLACK)


@picture
def MenuScreen2():
    cv = Canvas(80, 25)
    # The ledger's cover: steel plates across the screen.
    rivet_plate(cv, 0, 0, 79, 24, seed=21)
    # The contents column, top left.
    cv.fill(0, 1, 23, 14)
    box(cv, 1, 3, 21, 12, "single", fg=GREY, light=WHITE, dark=DGREY)
    cv.fill(1, 1, 21, 1, "▄", DGREY)
    cv.fill(1, 2, 21, 2, " ", WHITE, GREY)
    cv.write_centred(2, "contents", BLACK, GREY, 1, 21)
    cv.write(2, 2, "■", WHITE, GREY)
    cv.write(20, 2, "■", WHITE, GREY)
    cv.fill(1, 13, 21, 13, "▀", DGREY)
    cv.write_centred(14, "skw·3 ledger", DGREY, BLACK, 1, 21)
    labels(cv, [(2, 3 + n, t) for n, t in enumerate(MENU2, 1)], GREY, BLACK)

    # The logo on a cleared panel to the right.
    cv.fill(26, 1, 78, 14)
    logo(cv, 34, 2, "SKARN", STEEL_RAMP)
    logo(cv, 36, 8, "WEAVE", STEEL_RAMP)
    for y in range(2, 13):
        cv.write(28, y, "▐", DGREY)
        cv.write(75, y, "▌", DGREY)
    cv.write(28, 7, "▐", GREY)
    cv.write(75, 7, "▌", GREY)
    cv.write(29, 14, "issue #3 ─────────────────────────── early 1995", GREY)
    cv.recolour(38, 14, 65, 14, DGREY)

    # The ledger page: what this issue holds.
    cv.fill(2, 16, 77, 22)
    box(cv, 2, 16, 77, 22, "dtop", fg=GREY, light=WHITE, dark=DGREY)
    cv.write(5, 16, "╡ ledger ╞", GREY)
    cv.write(7, 16, "ledger", WHITE)
    rows = [
        ("no.", "entry", "held"),
        ("01", "articles", "news, reviews, interviews, VUL's word"),
        ("02", "ansi", "eleven screens · opener by Gloomrider7"),
        ("03", "applications", "artists · writers · couriers · sites"),
    ]
    for i, (a, b, c) in enumerate(rows):
        y = 17 + i + (1 if i else 0)
        cv.write(4, y, a, WHITE if i else DGREY)
        cv.write(9, y, b, GREY if i else DGREY)
        cv.write(24, y, c, DGREY)
    cv.fill(4, 18, 75, 18, "─", DGREY)
    cv.fill(0, 23, 79, 24)
    rivet_plate(cv, 0, 23, 79, 23, seed=22)
    cv.write(1, 24, "skarnweave #3", GREY)
    cv.write(16, 24, "·  arrows move  ◄┘ opens  F1 help  F2 interface", DGREY)
    signature(cv, 76, 24)
    return cv


def ridge(seed, x0, x1, peaks, lo, hi):
    """Heights (in pixel rows above the base) of a mountain ridge with `peaks`
    peaks between `lo` and `hi` pixels high."""
    r = rng(seed)
    tops = [(r.uniform(x0, x1), r.uniform(lo, hi), r.uniform(0.6, 1.4)) for _ in range(peaks)]
    heights = {}
    for x in range(x0, x1 + 1):
        h = max(ph - abs(x - px) * slope for px, ph, slope in tops)
        heights[x] = max(lo / 2, h + r.uniform(-0.6, 0.6))
    return heights


@picture
def MenuScreen3():
    cv = Canvas(80, 25)
    sparkle(cv, 0, 0, 79, 13, seed=31, count=30, glyphs="·∙", fg=DGREY)
    # Slate ridges, far to near; snow on the far peaks.
    base = 2 * 24  # pixel row under the last ground row
    far = ridge(71, 0, 79, 5, 16, 26)
    mid = ridge(72, 0, 79, 6, 9, 18)
    near = ridge(73, 0, 79, 4, 4, 10)

    def pix(x, py):
        up = base - py
        if up <= near[x]:
            return BLUE
        if up <= mid[x]:
            return DGREY
        if up <= far[x]:
            return WHITE if far[x] - up < 1.5 and far[x] > 22 else GREY
        mx, my = x - 67, py - 21
        if mx * mx + my * my <= 12 and not (mx + 1.5) ** 2 + (my + 0.5) ** 2 <= 9:
            return WHITE
        return None
    cv.paint_pairs(0, 8, 79, 23, pix, upper_on_dark=True)
    # Texture the slate: strata lines across the mid ridge.
    r = rng(74)
    for y in range(8, 24):
        for x in range(80):
            ch, fg, bg = cv.shown(x, y)
            if ch == FULL and fg == DGREY and r.random() < 0.35:
                cv.set(x, y, "▓", DGREY, BLUE)
            elif ch == " " and bg == GREY:
                cv.set(x, y, "▒" if r.random() < 0.7 else "▓", GREY, BLUE)
            elif ch == " " and bg == BLUE and r.random() < 0.3:
                cv.set(x, y, "░", DGREY, BLUE)
    # The logo across the top.
    cv.fill(0, 0, 79, 7)
    logo(cv, 4, 1, "SKARNWEAVE", SLATE_RAMP)
    cv.write(5, 7, "issue #3", LBLUE)
    cv.write(14, 7, "·", DGREY)
    cv.write(16, 7, "ansi & articles cut from the slate", GREY)
    cv.write(64, 7, "early 1995", LBLUE)

    # The corner: a slate slab that holds the list.
    cv.fill(0, 13, 20, 24)
    box(cv, 1, 13, 18, 23, "double", fg=GREY, light=WHITE, dark=DGREY)
    cv.write_centred(14, "sections", LBLUE, x0=2, x1=17)
    cv.write(3, 14, "■", DGREY)
    cv.write(16, 14, "■", DGREY)
    labels(cv, [(3, 14 + n, t) for n, t in enumerate(MENU3, 1)], WHITE, BLACK)
    for y in range(14, 24):
        cv.set(19, y, "▓" if y < 23 else "▀", DGREY, BLACK)
    cv.fill(0, 24, 79, 24)
    cv.write(2, 24, "▀" * 18, DGREY)
    cv.write(23, 24, "arrows move  ◄┘ opens  F1 help  F2 interface", DGREY)
    signature(cv, 76, 24)
    return cv


@picture
def MenuScreen4():
    cv = Canvas(80, 25)
    sparkle(cv, 0, 0, 79, 11, seed=41, count=40, glyphs="·∙", fg=MAGENTA)
    # The evening sky darkens upward; the sun sits on the sea at row 17.
    horizon = 2 * 17 + 1  # last pixel row of the sky
    cx, cy, rad = 39.5, horizon + 1, 15.0

    def sky(x, py):
        dy = py - cy
        dx = x - cx
        if dx * dx + dy * dy <= rad * rad and py <= horizon:
            up = horizon - py
            # Black cuts through the lower half, wider near the sea.
            if up < 12 and up % 3 == 0:
                return None
            return [LMAGENTA, LMAGENTA, LRED, LRED, LRED, YELLOW, YELLOW, YELLOW, YELLOW][min(8, up * 9 // 15)]
        return None
    for y, g, fg in ((12, "░", MAGENTA), (13, "░", MAGENTA), (14, "▒", MAGENTA), (15, "▒", MAGENTA),
                     (16, "▓", MAGENTA), (11, "░", BLUE), (10, "░", BLUE)):
        cv.fill(0, y, 79, y, g, fg, BLACK)
    cv.paint_pairs(0, 8, 79, 16, sky, upper_on_dark=True)
    # The sea: the sun's reflection breaks up in stripes.
    r = rng(42)
    cv.fill(0, 17, 79, 21)
    for y in range(17, 22):
        depth = y - 17
        half = 15 - depth * 3
        colour = [LRED, LMAGENTA, LMAGENTA, MAGENTA, MAGENTA][depth]
        x = int(cx - half)
        while x < cx + half:
            run = r.randint(2, 5)
            for rx in range(x, min(int(cx + half), x + run)):
                cv.set(rx, y, "▄" if y % 2 == 0 else "▀", colour, BLACK)
            x += run + r.randint(1, 2)
        for _ in range(10):
            rx = r.randint(0, 77)
            if abs(rx - cx) > half + 2:
                cv.write(rx, y, "─" * r.randint(1, 3), BLUE if r.random() < 0.6 else MAGENTA)
    cv.fill(0, 17, 79, 17, "▀", MAGENTA, BLACK)
    for x in range(int(cx - 15), int(cx + 16)):
        cv.set(x, 17, "▀", LRED, BLACK)
    # The logo over the sky.
    cv.fill(0, 0, 79, 7)
    logo(cv, 4, 1, "SKARNWEAVE", MAGENTA_RAMP)
    cv.write_centred(7, "─── skarnweave issue #3 · early 1995 ───", MAGENTA)
    cv.recolour(23, 7, 56, 7, LMAGENTA)
    # The strip on row 23, between two magenta rails.
    cv.fill(0, 22, 79, 24)
    cv.fill(5, 22, 79, 22, "▄", MAGENTA)
    cv.fill(5, 24, 79, 24, "▀", MAGENTA)
    cv.set(5, 23, "█", MAGENTA)
    cv.set(78, 23, "▐", MAGENTA)
    cv.set(79, 23, "█", MAGENTA)
    cv.write(0, 23, "░▒▓▓", MAGENTA)
    labels(cv, [(x, 23, t) for x, t in MENU4], GREY, BLACK)
    cv.write(0, 22, "▄▄▄▄", MAGENTA)
    cv.write(0, 24, "▀▀▀▀", MAGENTA)
    cv.write(61, 21, "◄ ► move · ESC exit", MAGENTA)
    return cv


@picture
def MenuScreen5():
    cv = Canvas(80, 25)
    # The deck: two dark rows of labels between shaded rails.
    cv.fill(0, 0, 79, 0, "▄", DGREY)
    cv.fill(0, 2, 79, 2, "─", DGREY)
    cv.fill(0, 4, 79, 4, "▀", DGREY)
    for y in (1, 3):
        cv.write(0, y, "▓▒░", DGREY)
        cv.write(77, y, "░▒▓", DGREY)
    for x in (25, 39, 57):
        cv.set(x, 1, "│", BLACK)
        cv.set(x, 2, "┼", DGREY)
        cv.set(x, 3, "│", BLACK)
    for x, y, t in MENU5:
        cv.write(x, y, t, DGREY, BLACK)
    # Under the deck, the group's weave in shadow.
    weave(cv, 0, 6, 79, 23, warp=BLUE, weft=DGREY, cell=4)
    cv.fill(2, 7, 77, 15)
    logo(cv, 4, 8, "SKARNWEAVE", SHADOW_RAMP, shadow=("░", DGREY))
    cv.fill(2, 7, 77, 7, "▄", BLACK)
    cv.fill(2, 14, 77, 15)
    cv.write_centred(14, "issue #3  ·  early 1995  ·  out of the shadows", DGREY)
    cv.recolour(16, 14, 23, 14, GREY)
    # A plaque for the keys.
    cv.fill(19, 18, 60, 20)
    box(cv, 19, 18, 60, 20, "single", fg=DGREY, light=GREY, dark=DGREY)
    cv.write_centred(19, "◄ ► move   ↑ ↓ change deck   ◄┘ open", DGREY, x0=19, x1=60)
    cv.fill(0, 24, 79, 24)
    cv.write(1, 24, "skarnweave #3", DGREY)
    cv.write(54, 24, "F1 help  F2 interface", DGREY)
    signature(cv, 76, 24, BLUE)
    return cv


CHOOSER = ["Cyan Tower", "Steel Ledger", "Slate Corner", "Magenta Strip", "Shadow Deck"]


def highlight(cv, x0, y, text, words, fg=WHITE):
    """Recolours the words (the keys) of a hint written at x0."""
    for word in words:
        k = text.index(word)
        cv.recolour(x0 + k, y, x0 + k + len(word.strip()) - 1, y, fg)


@picture
def StyleChooserScreen():
    cv = Canvas(80, 25)
    weave(cv, 0, 0, 79, 24, warp=BLUE, weft=DGREY, cell=4)
    cv.fill(3, 1, 76, 8)
    logo(cv, 4, 2, "SKARNWEAVE", CYAN_RAMP)
    cv.fill(13, 10, 66, 23)
    box(cv, 14, 10, 65, 22, "double", fg=CYAN, light=LCYAN, dark=BLUE)
    cv.write_centred(11, "Select A Menu Interface", WHITE, x0=14, x1=65)
    cv.write_centred(12, "five ways into issue #3", CYAN, x0=14, x1=65)
    frame_line(cv, 13, TRIM, x0=16, x1=63)
    for n, name in enumerate(CHOOSER):
        y = 15 + n
        cv.write(20, y, "<", GREY, BLACK)
        cv.write(21, y, name.center(38), GREY, BLACK)
        cv.write(59, y, ">", GREY, BLACK)
        cv.write(17, y, "%d" % (n + 1), DGREY)
    frame_line(cv, 20, TRIM, x0=16, x1=63)
    hint = "↑↓ Choose   Enter Selects   ESC Leaves"
    highlight(cv, cv.write_centred(21, hint, CYAN, x0=14, x1=65), 21, hint, ("↑↓", "Enter", "ESC"))
    cv.fill(0, 24, 79, 24)
    cv.write(1, 24, "skarnweave #3", CYAN)
    cv.write(46, 24, "F2 in a menu brings you here", DGREY)
    signature(cv, 76, 24)
    return cv


HELP_MENUS = ["F1 -- Help", "F2 -- Change Interface", "F3 -- Change .MOD", "↑↓ -- Scroll Up/Down",
              "◄┘ -- Choose Selection", "ESC - Move Back"]
HELP_READER = ["↑↓ -- Scroll Up/Down", "PUp - Scroll Up 1 Screen", "PDn - Scroll Down 1 Screen",
               "ESC - Exit Reader", "F1 -- Search For Keyword/Phrase"]


@picture
def HelpScreen():
    cv = Canvas(80, 25)
    weave(cv, 0, 0, 79, 24, warp=BLUE, weft=BLUE, cell=4)
    cv.fill(2, 1, 77, 23)
    box(cv, 2, 1, 77, 23, "double", fg=CYAN, light=LCYAN, dark=BLUE)
    heading(cv, 5, 2, "HELP")
    cv.write(27, 3, "finding your way through skarnweave #3", CYAN)
    cv.write(27, 4, "─" * 38, BLUE)
    # Two panels side by side, a key to a row.
    for (x0, x1, title, lines) in ((4, 37, "MENUS", HELP_MENUS), (40, 75, "READER", HELP_READER)):
        box(cv, x0, 6, x1, 19, "single", fg=CYAN, light=LCYAN, dark=BLUE)
        cv.write(x0 + 2, 6, "╡ " + title + " ╞", LCYAN)
        cv.set(x0 + 2, 6, "╡", CYAN)
        cv.set(x0 + 4 + len(title) + 1, 6, "╞", CYAN)
        for i, line in enumerate(lines):
            y = 8 + i * 2
            cv.write(x0 + 3, y, line, GREY)
            cv.write(x0 + 3, y, line.split(" ")[0], WHITE)
    cv.write(43, 18, "◄ ► change the text colour", DGREY)
    cv.write_centred(21, "Press any key to continue", WHITE, x0=2, x1=77)
    cv.write(23, 21, "░▒▓", BLUE)
    cv.write(54, 21, "▓▒░", BLUE)
    cv.write_centred(22, "▀" * 25, CYAN, x0=2, x1=77)
    signature(cv, 73, 22, BLUE)
    return cv


@picture
def PagerScreen():
    cv = Canvas(80, 25)
    # The masthead.
    heading(cv, 2, 0, "SKARNWEAVE")
    cv.write(56, 0, "the article reader", LCYAN)
    cv.write(56, 1, "issue #3 · early 1995", CYAN)
    cv.write(56, 2, "────────────────────", BLUE)
    # The header: title, author and date, and the position meter in its slot.
    weave(cv, 2, 3, 13, 5, warp=CYAN, weft=BLUE, cell=3)
    for y in (3, 4, 5):
        cv.set(15, y, "│", BLUE)
    cv.write(17, 3, "Title:", LCYAN)
    cv.write(17, 4, "Author:", LCYAN)
    cv.write(17, 5, "Date Submitted:", LCYAN)
    cv.write(53, 3, "reading position", DGREY)
    cv.write(50, 4, "▄" * 22, DGREY)
    cv.write(50, 6, "▀" * 22, DGREY)
    cv.set(50, 5, " ")
    cv.write(48, 5, "0%", CYAN)
    cv.write(72, 5, "100%", CYAN)
    cv.write(2, 6, "─" * 46, BLUE)
    cv.write(73, 6, "─" * 5, BLUE)
    # Between the header and the text.
    rule(cv, 7, 0, 79)
    # Rows 8 to 21 are the article's own.
    rule(cv, 22, 0, 79, colours=(BLUE, BLUE, CYAN, LCYAN), ch="▄")
    keys = "↑↓ Scroll  PgUp PgDn Page  ◄► Colour  ESC -- Exit Reader  F1 -- Search For Text"
    highlight(cv, cv.write_centred(23, keys, CYAN), 23, keys, ("↑↓", "PgUp", "PgDn", "◄►", "ESC", "F1"))
    rule(cv, 24, 0, 79, colours=(BLACK, BLUE, BLUE, CYAN))
    signature(cv, 76, 24, BLUE)
    return cv


ARTWORK_HEADINGS = [(7, "Group"), (21, "Artist"), (43, "Title"), (58, "Category")]


@picture
def ArtworkScreen():
    cv = Canvas(80, 25)
    # Gallery walls: the weave in the dark.
    weave(cv, 0, 0, 79, 24, warp=DGREY, weft=BLUE, cell=4)
    cv.fill(1, 0, 78, 6)
    heading(cv, 3, 0, "GALLERY")
    cv.write(40, 0, "the ansi of skarnweave issue #3", LCYAN)
    cv.write(40, 1, "ten works from ten groups,", CYAN)
    cv.write(40, 2, "each shown full screen", CYAN)
    cv.write(3, 4, "pick a work and let it fill the screen", DGREY)
    # The line-mode window: the program prints 25 or 50 into it.
    cv.write(49, 3, "▄" * 18, DGREY)
    cv.write(49, 5, "▀" * 18, DGREY)
    cv.set(49, 4, "▐", DGREY)
    cv.set(66, 4, "▌", DGREY)
    cv.write(51, 4, "Line Mode:", LCYAN)
    cv.write(3, 6, "─" * 74, BLUE)
    # The frame of the list, the headings on top.
    cv.fill(3, 7, 76, 21)
    box(cv, 4, 7, 75, 20, "double", fg=CYAN, light=LCYAN, dark=BLUE)
    for x, title in ARTWORK_HEADINGS:
        cv.write(x, 8, title, WHITE)
    cv.write(5, 9, "─" * 70, DGREY)
    for x in (19, 41):
        cv.set(x, 8, "│", DGREY)
        cv.set(x, 9, "┼", DGREY)
    cv.set(4, 9, "╟", CYAN)
    cv.set(75, 9, "╢", BLUE)
    # Rows 10 to 19 hold the list; the program draws its separators.
    cv.write(59, 20, "╡ gallery ╞", CYAN)
    cv.write(61, 20, "gallery", LCYAN)
    cv.fill(1, 22, 78, 23)
    hint = "↑↓ Choose    Enter Views    V 25/50 Lines    ESC Back"
    highlight(cv, cv.write_centred(22, hint, CYAN), 22, hint, ("↑↓ ", "Enter ", "V ", "ESC "))
    cv.write_centred(23, "Enter in the viewer brings you back here", DGREY)
    cv.fill(0, 24, 79, 24)
    cv.write(1, 24, "skarnweave #3", CYAN)
    signature(cv, 76, 24)
    return cv


PERSONAL = ["Handle:", "Real Name:", "Age:", "Phone #:", "BBS Years:", "Modem Speed:", "Modem Type:"]
BOARD = ["Sysop? (Y/N):", "Board Name:", "Board #:", "Software:", "Disk Space:", "Affil. #1:",
         "Affil. #2:", "Affil. #3:"]


def form_screen(word, title, ramp, accent, dim, extra, board=BOARD, note=None, sub=None):
    """An application form: the heading, the two columns of questions and the
    form's own questions at the bottom. `extra` lists (answer column, row, label)."""
    cv = Canvas(80, 25)
    logo(cv, 4, 0, "SKARNWEAVE", ramp)
    cv.fill(0, 5, 79, 8)
    width = text_width(MINI, word)
    heading(cv, 2, 5, word, [WHITE, accent, accent, accent, dim])
    cv.write(4 + width, 6, title, WHITE)
    cv.write(4 + width, 7, note or "answer each question, Enter after each", sub or dim)
    rule(cv, 8, 0, 79, colours=(BLACK, DGREY, dim, accent))
    cv.write(2, 9, "─ about you ", accent)
    cv.write(14, 9, "─" * 28, DGREY)
    cv.write(44, 9, "─ your board ", accent)
    cv.write(57, 9, "─" * 22, DGREY)
    for i, label in enumerate(PERSONAL):
        cv.write(14 - len(label), 10 + i, label, accent)
    for i, label in enumerate(board):
        cv.write(56 - len(label), 10 + i, label, accent)
    for x, y, label in extra:
        cv.write(x - 1 - len(label), y, label, accent)
    for y in range(10, 24):
        cv.set(0, y, "▌", dim)
    cv.write(2, 20, "─ more ", accent)
    cv.write(9, 20, "─" * 70, DGREY)
    cv.fill(0, 24, 79, 24, "▀", dim)
    cv.write(2, 24, " skarnweave #3 ", accent)
    cv.write(61, 24, " all answers kept ", DGREY)
    return cv


@picture
def ArtistFormScreen():
    return form_screen("ARTIST", "Artist Application", CYAN_RAMP, LCYAN, CYAN, [
        (21, 18, "Group Affiliations:"), (21, 19, "Past Affiliations:"),
        (50, 21, "One ANSI or VGA a month? (Y/N):"),
    ], note="draw for skarnweave: tell us who you are")


@picture
def WriterFormScreen():
    return form_screen("WRITER", "Writer Application", SLATE_RAMP, LBLUE, BLUE, [
        (21, 18, "Group Affiliations:"), (21, 19, "Past Affiliations:"),
        (52, 21, "Write three articles a month? (Y/N):"),
        (52, 22, "Courier them to our HQ board? (Y/N):"),
    ], note="write for skarnweave: tell us who you are", sub=GREY)


@picture
def DistSiteFormScreen():
    board = ["Board Name:", "Board #:", "Nodes:", "Software:", "Disk Space:", "Affil. #1:", "Affil. #2:",
             "Affil. #3:", "Networks:"]
    return form_screen("DIST SITE", "Distribution Site Application", MAGENTA_RAMP, LMAGENTA, MAGENTA, [
        (21, 18, "Group Affiliations:"), (21, 19, "Past Affiliations:"),
        (57, 21, "Pay the three-month fee? (Y/N):"),
        (57, 22, "If not, what can you offer?"),
        (57, 23, "If not, can you courier it yourself?"),
    ], board=board, note="carry skarnweave on your board")


@picture
def CourierFormScreen():
    return form_screen("COURIER", "Courier Application", STEEL_RAMP, WHITE, GREY, [
        (21, 18, "Group Affiliations:"), (21, 19, "Past Affiliations:"),
        (32, 21, "Pay for LD calls?"), (32, 22, "Call twice a week?"),
        (66, 21, "User Ref. #1:"), (66, 22, "User Ref. #2:"), (66, 23, "User Ref. #3:"),
    ], note="carry skarnweave from board to board")


@picture
def FarewellBanner():
    cv = Canvas(79, 8)
    logo(cv, 4, 0, "SKARNWEAVE", CYAN_RAMP)
    for y in range(0, 5):
        cv.write(0, y, "▓▒░", BLUE)
        cv.write(76, y, "░▒▓", BLUE)
    cv.write(0, 0, "▄▄▄", BLUE)
    cv.write(76, 0, "▄▄▄", BLUE)
    cv.fill(0, 5, 78, 6)
    cv.write_centred(5, "thanks for reading issue #3  ·  see you in issue #4", CYAN)
    rule(cv, 6, 0, 78, colours=(BLACK, BLUE, CYAN, LCYAN))
    cv.write(0, 7, "You Entered The Magazine at ", GREY, BLACK)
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
        picfile.save(PICTURES[name](), os.path.join(out, name + ".pic"), name,
                     ["Skarnweave issue #3: " + name + ".", "Drawn by draw_pictures.py in tools/skwpic/art/;"
                      " the grids below are chars, fg and bg of every cell."])


if __name__ == "__main__":
    main(sys.argv[1:])
