"""AW-03 "Saltmarsh", Quillfire of Pelio.

Reeds, mud and still water under a low green sky.  The sky is long
streaks of low cloud shaded from black into dark green, paler toward the
far shore; the water is a fine pattern of shade blocks in dark green and
cyan, its ripples changing row by row so that it seems to move as the
piece scrolls; the mud lies in long flats, lit along their tops; one
heron stands in the shallows on the right, perfectly still over its own
reflection; the reeds in front are single characters, each leaning its
own way in the wind.
"""

import math

from canvas import *
from fonts import TALL, SMALL, bitmap, draw_grad, text_width
import regions
from credits import credit_row
from scene import streaks

H = 88
HORIZON = 44          # first row of the water
HPY = HORIZON * 2

# Shade cells from dark to light; no solid colour among them, so even an
# even stretch of sky or water keeps its grain.
SKY = [(" ", GREY, BLACK), ("░", GREEN, BLACK), ("▒", GREEN, BLACK), ("▓", GREEN, BLACK),
       ("▒", DGREY, GREEN), ("░", GREY, GREEN), ("░", GREY, CYAN), ("▒", GREY, CYAN)]
WATER = [("░", GREEN, BLACK), ("▒", GREEN, BLACK), ("░", CYAN, BLACK), ("▒", CYAN, BLACK),
         ("▓", CYAN, BLACK), ("▒", GREY, CYAN)]
MUD = [BROWN, BROWN, BLACK]


def sky(cv):
    """Low cloud: black overhead, then long streaks of dark green that
    thicken and pale toward the horizon, where a grey light lies on the
    far shore.  The streaks wander so no band runs straight across."""
    r = rng(61)
    top = 11
    for y in range(top, HORIZON):
        d = (y - top) / (HORIZON - 1 - top)

        def tone(x, y=y, d=d):
            streak = (0.55 * math.sin(x * 0.043 + y * 0.61 + 1.7 * math.sin(x * 0.021 + y * 0.23))
                      + 0.45 * math.sin(x * 0.11 - y * 0.37 + 0.8))
            return 0.62 * d ** 1.2 + 0.1 * streak * min(1.0, d * 3) + 0.3 * max(0.0, d - 0.9) * 10
        streaks(cv, y, SKY, tone, r, 3, 12)
    # a skein of geese, far off and low, as dark ticks on the cloud
    for (x, y) in [(19, 25), (21, 24), (23, 23), (25, 24), (27, 25), (22, 27), (24, 28)]:
        cv.put(x, y, "v", BLACK)
    # the far shore: a low black line of scrub with a few clumps of trees
    for x in range(cv.w):
        h = 1 + (math.sin(x * 0.31) > 0.55) + 2 * (math.sin(x * 0.09 + 2) > 0.8) \
            + (math.sin(x * 0.53 + 1) > 0.85)
        for k in range(h):
            cv.px(x, HPY - 1 - k, BLACK)


def water(cv):
    """The still water, cell by cell: pale where it holds the sky at the
    horizon, dark toward the viewer.  Every row has ripples of its own
    length and phase, and neighbouring rows lean opposite ways, so the
    shade pattern is fine and never lines up into bands."""
    r = rng(59)
    for y in range(HORIZON, H - 1):
        d = (y - HORIZON) / (H - 2 - HORIZON)
        base = 0.8 - 0.75 * d ** 0.6
        length = 4.0 + 11.0 * d + r.random() * 3
        phase = r.random()
        amp = 0.08 + 0.05 * d
        tilt = 0.04 if y % 2 else -0.04

        def tone(x, y=y, base=base, length=length, phase=phase, amp=amp, tilt=tilt):
            ripple = math.sin(2 * math.pi * (x / length + phase) + 0.8 * math.sin(x * 0.13 + y))
            return base + amp * ripple + tilt
        streaks(cv, y, WATER, tone, r, 2, 6)
    # the shore's reflection: a dark broken line under the horizon
    for x in range(cv.w):
        if r.random() < 0.8:
            cv.px(x, HPY, BLACK if r.random() < 0.6 else DGREY)


def flat(cx, cy, rx, ry, seed):
    """A mud flat: a long low shape with a wavy rim, lit along its top edge
    and dark along the edge that faces the viewer."""
    r = rng(seed)
    waves = [(r.random() * 6.28, 0.08 + r.random() * 0.12, r.random() * 0.18) for _ in range(3)]

    def rim(x):
        return 1.0 + sum(a * math.sin(x * f + p) for (p, f, a) in waves)

    def shape(x, py):
        dx = (x + 0.5 - cx) / (rx * rim(x))
        if abs(dx) >= 1:
            return None
        half = ry * math.sqrt(1 - dx * dx) * (0.75 + 0.25 * rim(x * 1.7))
        top = cy - half * 0.8 - 0.5 * (1 + math.sin(x * 0.45 + waves[0][0])) * half / ry
        bot = cy + half * 0.35 + 0.5 * math.sin(x * 0.37 + waves[1][0])
        if py + 0.5 < top or py + 0.5 > bot:
            return None
        return max(0.0, min(1.0, (py + 0.5 - top) / max(1.0, bot - top)))

    bounds = (int(cx - rx * 1.5) - 1, int(cx + rx * 1.5) + 1, int(cy - ry) - 1, int(cy + ry) + 1)
    return shape, bounds


def flats(cv):
    """The flats, far to near; each wet top holds a line of the pale sky
    and each casts a dark reflection on the water under it."""
    r = rng(53)
    for (cx, cy, rx, ry) in [(58, HPY + 6, 24, 4), (14, HPY + 15, 20, 5),
                             (66, HPY + 31, 17, 6), (13, HPY + 50, 19, 7)]:
        shape, (x0, x1, py0, py1) = flat(cx, cy, rx, ry, r.randrange(1000))
        for x in range(max(0, x0), min(cv.w, x1 + 1)):
            col = [py for py in range(py0, py1 + 1) if shape(x, py) is not None]
            if not col:
                continue
            # the wet dark rim and the short reflection under the flat
            for y in range(col[0] // 2, col[-1] // 2 + 1):
                cv.put(x, y, " ", GREY, BLACK)
            if r.random() < 0.6:
                cv.put(x, col[-1] // 2 + 1, "▀", BROWN if r.random() < 0.3 else DGREY)
        regions.fill(cv, shape, MUD, x0, x1, py0, py1)
        # the mud is pitted, not flat: most solid cells get a dense shade
        for y in range(max(0, py0 // 2), py1 // 2 + 1):
            for x in range(max(0, x0), min(cv.w, x1 + 1)):
                cell = cv.get(x, y)
                flat_brown = isinstance(cell, tuple) and cell[2] == BROWN and \
                    (cell[0] == " " or (cell[0] in "░▒▓" and cell[1] == BROWN))
                if flat_brown and r.random() < 0.45:
                    cv.put(x, y, "▓" if r.random() < 0.7 else "▒", BROWN, BLACK)
        for x in range(max(0, x0), min(cv.w, x1 + 1)):
            for py in range(py0, py1 + 1):
                if shape(x, py) is not None:
                    cv.px(x, py, GREY if r.random() < 0.18 else BROWN)
                    # a tuft of salt grass here and there on the top
                    if r.random() < 0.12 and py // 2 - 1 >= HORIZON:
                        cv.put(x, py // 2 - (py % 2 == 0), "," if r.random() < 0.5 else "'",
                               GREEN if r.random() < 0.6 else YELLOW)
                    break


# The heron, side on and facing left, the neck drawn up in an S, in
# pixels: W white, G grey, D dark grey, K black, Y yellow.  The legs
# are drawn after it as single lines.
HERON = """
.....KWWWK.........
YYYYWWKWWDDDD......
.....WWWW....D.....
......WWW..........
.......WW..........
.......WW..........
......WWG..........
.....WWG...........
.....WKG...........
.....WKGG..........
.....WWGGGGGG......
......WGGGGGGGGG...
......GGGGDDDDGGG..
.......GGDDDDDDDDG.
........GGDDDDDDDDD
.........GGDDDDDDK.
...........GD..DDK.
...........DD...KK.
"""
HERON_LEGS = (10, 12)   # columns of the bitmap the legs drop from


def heron(cv, hx, hy):
    """The heron standing in the shallows: hx, hy the column and row its
    feet stand in; twelve rows tall, lit from the left, over a broken
    grey reflection."""
    colours = {"W": WHITE, "G": GREY, "D": DGREY, "K": BLACK, "Y": YELLOW}
    rows = HERON.strip("\n").split("\n")
    legs = 3
    top = (hy - legs) * 2 - len(rows)
    x0 = hx - HERON_LEGS[0]
    pts = {(x0 + i, top + j): colours[ch]
           for j, row in enumerate(rows) for i, ch in enumerate(row) if ch in colours}
    # the cells under the bird go dark, which keeps it clear of the
    # water's pattern
    for (x, py) in pts:
        cv.put(x, py // 2, " ", GREY, BLACK)
    for (x, py), c in pts.items():
        cv.px(x, py, c)
    # the legs, thin and a little apart, and the ring where they stand
    body_bottom = (top + len(rows)) // 2
    for leg in HERON_LEGS:
        for y in range(body_bottom, hy + 1):
            cv.put(x0 + leg, y, "│", YELLOW if y < hy else BROWN, BLACK)
    cv.put(x0 + HERON_LEGS[0] - 1, hy, "─", GREY, BLACK)
    cv.put(x0 + HERON_LEGS[1] + 1, hy, "─", GREY, BLACK)
    # the reflection: the bird upside down in the water, broken and dim
    r = rng(67)
    for leg in HERON_LEGS:
        for y in range(hy + 1, hy + 1 + legs):
            if r.random() < 0.7:
                cv.put(x0 + leg, y, "│" if y % 2 else ":", BROWN)
    cells = {}
    for (x, py), c in pts.items():
        y = hy + legs + 1 + ((2 * (hy - legs) - py) // 2)
        if c != BLACK and y < H - 2:
            cells[(x + (y % 2), y)] = max(cells.get((x + (y % 2), y), 0), 2 if c == WHITE else 1)
    for (x, y), light in cells.items():
        if r.random() < 0.8:
            cv.put(x, y, "▒" if light == 2 else "░", GREY, cv.get(x, y)[2])


def reeds(cv):
    """The reed bed in front: a dark bank along the foot and stems of
    single characters rising from it, each bending its own amount before
    the wind from the left, a few standing straight or leaning back.  A
    stem stops where a nearer one already stands, so no two cross."""
    def bank_top(x):
        return 2 * H - 7 - 2 * math.sin(x * 0.2) - math.sin(x * 0.7)

    bank = lambda x, py: (min(1.0, 0.25 + (py - bank_top(x)) / 6)
                          if bank_top(x) <= py < 2 * H - 2 else None)
    for x in range(cv.w):
        for y in range(int(bank_top(x)) // 2, H - 1):
            cv.put(x, y, " ", GREY, BLACK)
    regions.fill(cv, bank, [BROWN, BLACK, BLACK], 0, 78, 2 * H - 15, 2 * H - 3)
    r = rng(57)
    taken = set()
    stems = []
    for x0 in range(0, 79):
        open_water = 40 <= x0 <= 70
        for _ in range(2):
            if r.random() > (0.05 if open_water else 0.32):
                continue
            height = (2 + r.randrange(3)) if open_water else (4 + r.randrange(13))
            lean = r.choice((-0.12, 0.0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4))
            bend = r.choice((0.0, 0.1, 0.2, 0.35, 0.5))
            colour = r.choice((YELLOW, BROWN, BROWN, BROWN, GREEN, DGREY))
            base = H - 2 - r.randrange(3)
            stems.append((r.random(), x0, base, height, lean, bend, colour))
    # nearest (lowest base, then random) first, so nearer stems win
    for _, x0, base, height, lean, bend, colour in sorted(stems, key=lambda s: (-s[2], s[0])):
        def at(k):
            f = k / max(1, height - 1)
            return int(round(x0 + lean * k + bend * height * f * f))
        for k in range(height):
            y, cx, nx = base - k, at(k), at(k + 1)
            if k == height - 1:
                ch = "'" if nx == cx else ("`" if nx < cx else ",")
            else:
                ch = "│" if nx == cx else ("/" if nx > cx else "\\")
            if (cx, y) in taken or not 0 <= cx < cv.w:
                break
            taken.add((cx, y))
            under = cv.get(cx, y)
            bg = under[2] if not isinstance(under, PX) else DARKER.get(under.bottom or 0, under.bottom or 0)
            fg = colour
            if k < 2 and colour == YELLOW:
                fg = BROWN
            cv.put(cx, y, ch, fg, bg)
        else:
            # a bulrush head on the tallest straight stems
            if lean == 0.0 and bend == 0.0 and height > 10:
                cx = at(height)
                for dy, ch in ((0, "█"), (1, "▄"), (2, "│")):
                    if (cx, base - height - dy) not in taken:
                        cv.put(cx, base - height - dy, ch, BROWN if dy < 2 else YELLOW, BLACK)


def title(cv):
    x0 = regions.title(cv, TALL, "SALTMARSH", 2, [WHITE, YELLOW, YELLOW, LGREEN, GREEN], DGREY)
    cv.text(x0, 9, "quillfire", YELLOW, 0)
    cv.text(x0 + 10, 9, "for", GREY, 0)
    g = bitmap(SMALL, "PELIO", gap=1)
    draw_grad(cv, g, x0 + text_width(TALL, "SALTMARSH") - text_width(SMALL, "PELIO"), 18,
              [15, 15, 11, 11, 10, 2])


def build():
    cv = Canvas(79, H)
    sky(cv)
    water(cv)
    flats(cv)
    heron(cv, 58, H - 10)
    reeds(cv)
    title(cv)
    credit_row(cv, H - 1, [(2, "saltmarsh", LGREEN), (12, "quillfire / pelio", GREEN),
                           (49, "pelio-12 . eleven evenings", DGREY)], "qf", (YELLOW, WHITE))
    return cv
