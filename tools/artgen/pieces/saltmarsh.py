"""AW-03 "Saltmarsh", Quillfire of Pelio.

Reeds, mud and still water under a low green sky.  The water is a fine
pattern of shade blocks in dark green and cyan that seems to ripple as
the piece scrolls; the mud lies in long flats, lit along their tops; one
heron stands in the shallows on the right, perfectly still; the reeds in
front are single characters, each leaning its own way in the wind.
"""

import math

from canvas import *
from fonts import TALL, SMALL, bitmap, draw_grad, text_width
import regions
from credits import credit_row

H = 88
HORIZON = 42          # first row of the marsh
HPY = HORIZON * 2

SKY = [BLACK, GREEN, GREY]
MUD = [BROWN, BROWN, BLACK]


def sky(cv):
    """Low and green: black overhead, green most of the way down, a pale
    cyan line of light on the horizon."""
    for y in range(HORIZON):
        for x in range(cv.w):
            # long slow waves in the band edges: the layers of low cloud
            wave = 0.045 * math.sin(x * 0.07 + y * 0.45) + 0.025 * math.sin(x * 0.19 + 1.3)
            t = max(0.0, (y - 10) / (HORIZON - 11)) ** 1.1
            cv.put(x, y, *ramp_cell(SKY, t + wave * min(1.0, max(0.0, (y - 11) / 8.0))))
    # a skein of geese, far off and low
    for (x, y) in [(22, 24), (25, 23), (28, 22), (31, 23), (34, 24), (26, 26), (29, 27)]:
        cv.put(x, y, "v", BLACK, cv.get(x, y)[2] if cv.get(x, y)[0] == " " else GREEN)
    # the far shore: a dark low line with a few trees
    for x in range(cv.w):
        h = 1 + (math.sin(x * 0.31) > 0.6) + (math.sin(x * 0.11 + 2) > 0.7) * 2
        for k in range(h):
            cv.px(x, HPY - 1 - k, BLACK)


def water(cv):
    """The still water: a fine shade pattern, cyan and dark green, pale
    where it holds the sky at the horizon and dark toward the viewer.
    The shade swaps every row, broken by short dashes of the other, so
    the surface seems to crawl as the piece scrolls."""
    r = rng(59)
    for y in range(HORIZON, H):
        d = (y - HORIZON) / (H - HORIZON)
        if d < 0.1:
            pair = (("▒", GREY, CYAN), ("░", GREY, CYAN))
        elif d < 0.3:
            pair = (("▒", CYAN, GREEN), ("░", CYAN, GREEN))
        elif d < 0.6:
            pair = (("░", CYAN, GREEN), ("▒", GREEN, BLACK))
        else:
            pair = (("▒", GREEN, BLACK), ("░", CYAN, BLACK))
        x = 0
        while x < cv.w:
            run = 3 + r.randrange(9)
            dash = r.random() < 0.3
            for i in range(run):
                if x + i < cv.w:
                    cv.put(x + i, y, *pair[(y + dash) % 2])
            x += run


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
        top = cy - half * 0.7 - 1.2 * (1 + math.sin(x * 0.45 + waves[0][0]))
        bot = cy + half * 0.3
        if py + 0.5 < top or py + 0.5 > bot:
            return None
        return max(0.0, min(1.0, (py + 0.5 - top) / max(1.0, bot - top)))

    bounds = (int(cx - rx * 1.5) - 1, int(cx + rx * 1.5) + 1, int(cy - ry) - 1, int(cy + ry) + 1)
    return shape, bounds


def flats(cv):
    r = rng(53)
    out = []
    # far to near: (centre x, centre y in pixels, half length, half depth)
    for (cx, cy, rx, ry) in [(60, HPY + 5, 26, 3), (18, HPY + 13, 22, 5),
                             (70, HPY + 27, 16, 7), (22, HPY + 44, 26, 10)]:
        shape, b = flat(cx, cy, rx, ry, r.randrange(1000))
        regions.fill(cv, shape, MUD, *b)
        out.append((cx, cy, rx, ry, shape, b))
        # the wet top edge holds a line of sky
        x0, x1, py0, py1 = b
        for x in range(max(0, x0), min(cv.w, x1 + 1)):
            for py in range(py0, py1 + 1):
                if shape(x, py) is not None:
                    cv.px(x, py, BROWN)
                    break
    return out


# The heron, side on and facing left, neck drawn back in an S, in pixels:
# W white, G grey, D dark grey, K black, Y yellow, B brown.
HERON = """
.........KKK......
......WWWKKKKK....
.YYYYWWKWW........
.....WWWW.........
.......WW.........
.......WWG........
......WWG.........
.....WWG..........
.....WWG..........
.....WWGGGGG......
....WWGGGGGGGGG...
....WWGGGGGDDGGGG.
....WGGGGGDDDDDGGG
.....WGGGDDDDDDDDG
......GGGDDDDDDDDD
.......GGGDDDDDDD.
.........KDD.DDDDD
..........B.B...DD
..........B.B.....
..........B.B.....
..........B.B.....
..........B.B.....
.........B..B.....
.........B..B.....
"""


def heron(cv, hx, hy):
    """The heron standing in the shallows: hx, hy the pixel where its legs
    meet the water.  Twelve rows tall, light from the left."""
    colours = {"W": WHITE, "G": GREY, "D": DGREY, "K": BLACK, "Y": YELLOW, "B": BROWN}
    rows = HERON.strip("\n").split("\n")
    top = hy - len(rows)
    pts = {(hx - 11 + i, top + j): colours[ch]
           for j, row in enumerate(rows) for i, ch in enumerate(row) if ch in colours}
    # a dark rim keeps the bird clear of the water's pattern
    for (x, py) in pts:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            q = (x + dx, py + dy)
            if q not in pts and py < hy - 8:
                cv.px(q[0], q[1], BLACK)
    for (x, py), c in pts.items():
        cv.px(x, py, c)


def reeds(cv):
    """The reed bed in front: a dark bank along the foot, and stems of
    single characters rising from it, each leaning its own way; bulrush
    heads on the tallest straight ones."""
    bank = lambda x, py: (0.2 + 0.8 * (py - (2 * H - 10 - 2 * math.sin(x * 0.2) - math.sin(x * 0.7))) / 8
                          if py >= 2 * H - 10 - 2 * math.sin(x * 0.2) - math.sin(x * 0.7) and py < 2 * H - 2
                          else None)
    regions.fill(cv, bank, [BROWN, BLACK, BLACK], 0, 78, 2 * H - 14, 2 * H - 3)
    r = rng(57)
    for x0 in range(0, 79):
        gap = 50 <= x0 <= 69
        if r.random() > (0.15 if gap else 0.5):
            continue
        height = (2 + r.randrange(4)) if gap else (6 + r.randrange(20))
        lean = r.choice((-2, -1, -1, 0, 1, 1, 1, 2, 2))
        bend = int(height * (0.3 + r.random() * 0.4))
        step = 1 if abs(lean) == 2 else 2
        x, base = x0, H - 3 - r.randrange(3)
        for k in range(height):
            y = base - k
            frac = k / height
            ch = "│"
            if lean and k >= bend and (k - bend) % step == 0:
                x += 1 if lean > 0 else -1
                ch = "/" if lean > 0 else "\\"
            elif lean and k >= bend:
                ch = "/" if lean > 0 else "\\"
            c = GREEN if frac < 0.25 else (BROWN if frac < 0.7 else YELLOW)
            if 0 <= x < cv.w:
                under = cv.get(x, y)
                bg = under[2] if not isinstance(under, PX) and under[0] in " ░▒" else 0
                cv.put(x, y, ch, c, bg)
        if lean == 0 and height > 13 and 0 <= x < cv.w:
            cv.put(x, base - height, "█", BROWN, 0)
            cv.put(x, base - height - 1, "▄", BROWN, 0)
            cv.put(x, base - height - 2, "|", YELLOW, 0)


def title(cv):
    x0 = regions.title(cv, TALL, "SALTMARSH", 2, [WHITE, YELLOW, YELLOW, LGREEN, LGREEN], GREEN)
    cv.text(x0, 9, "quillfire", YELLOW, 0)
    cv.text(x0 + 10, 9, "for", GREEN, 0)
    g = bitmap(SMALL, "PELIO", gap=1)
    draw_grad(cv, g, x0 + text_width(TALL, "SALTMARSH") - text_width(SMALL, "PELIO"), 18,
              [15, 15, 11, 11, 2, 2])


def build():
    cv = Canvas(79, H)
    sky(cv)
    water(cv)
    flats(cv)
    heron(cv, 60, (H - 11) * 2)
    reeds(cv)
    title(cv)
    credit_row(cv, H - 1, [(2, "saltmarsh", LGREEN), (12, "quillfire / pelio", GREEN),
                           (49, "pelio-12 . eleven evenings", DGREY)], "qf", (YELLOW, WHITE))
    return cv
