"""AW-02 "Tidewater", Vel Cobalt of Yrn.

A harbour at slack water: a row of old wooden pilings walking out into a
grey-blue sea under a low sky.  Nothing moves; each post stands on its
own reflection.  The water is one long shade of blue broken by hand into
short runs, so it never repeats; the posts are dark grey with one column
of brown on the side the light comes from.
"""

import math

from canvas import *
from fonts import BLOCK
import regions
from credits import credit_row
from scene import streaks

H = 75
HORIZON = 30          # first row of water
VPX = 63.0            # where the line of posts meets the horizon
NEAR_X, NEAR_WATERLINE = 10.0, 143   # the nearest post (pixels)

# Shade cells from dark to light, none of them a solid colour.
SKY = [(" ", GREY, BLACK), ("░", BLUE, BLACK), ("▒", BLUE, BLACK), ("▒", DGREY, BLUE),
       ("▓", DGREY, BLUE), ("░", GREY, BLUE), ("▒", GREY, BLUE), ("▓", GREY, BLUE)]
SEA = [("░", BLUE, BLACK), ("▒", BLUE, BLACK), ("▓", BLUE, BLACK), ("░", DGREY, BLUE),
       ("░", GREY, BLUE), ("▒", GREY, BLUE), ("▓", GREY, BLUE), ("▒", LBLUE, GREY)]


def sky(cv):
    """A low overcast: dark overhead, grey on the horizon, laid in long
    soft strokes with a few slow layers in it, and plain beside the
    water, as a grey day is."""
    r = rng(19)
    for y in range(11, HORIZON):
        d = (y - 11) / (HORIZON - 12)

        def tone(x, y=y, d=d):
            layer = math.sin(x * 0.05 + y * 0.9) + 0.6 * math.sin(x * 0.017 - y * 0.4 + 2)
            return 0.95 * d ** 1.3 + 0.05 * layer * min(1.0, d * 2)
        streaks(cv, y, SKY, tone, r, 6, 18)
    # a long low headland far off on the left, a light on its end
    for x in range(0, 31):
        h = 2 + (x < 22) + (x < 12) + (x < 5)
        for k in range(h):
            cv.px(x, HORIZON * 2 - 1 - k, DGREY)
    cv.px(30, HORIZON * 2 - 2, WHITE)


def sea(cv):
    """One long shade from grey at the horizon to deep blue at the foot,
    broken by hand a block at a time: short strokes near the horizon,
    longer toward the viewer, each set a little lighter or darker than
    its neighbours, and no two rows alike, so it never repeats; still
    water, with no wave in it."""
    r = rng(23)
    for y in range(HORIZON, H - 2):
        d = (y - HORIZON) / (H - 3 - HORIZON)
        base = 0.82 - 0.72 * d ** 0.75
        wander = [r.uniform(-0.06, 0.06) for _ in range(6)]

        def tone(x, base=base, wander=wander):
            k = x * 5 / cv.w
            i = min(int(k), 4)
            return base + wander[i] + (wander[i + 1] - wander[i]) * (k - i)
        streaks(cv, y, SEA, tone, r, 1 + int(3 * d), 3 + int(7 * d))
    # the horizon: the sky's last grey over the sea's first blue
    for x in range(cv.w):
        cv.put(x, HORIZON, UPPER, GREY, BLUE)


def posts():
    """(x, waterline, width, height) of every post, near to far."""
    out = []
    r = rng(29)
    for k in range(8):
        s = 0.72 ** k
        x = VPX + (NEAR_X - VPX) * s
        wl = HORIZON * 2 + (NEAR_WATERLINE - HORIZON * 2) * s
        w = max(1.0, 6.0 * s)
        h = (40 + r.randrange(-4, 5)) * s ** 1.1
        out.append((x, wl, w, h))
    return out


def post(cv, x, wl, w, h):
    """One piling: the brown lit column on the left, dark grey wood, a
    black shadow edge on the right, a pale cut top; its reflection
    hangs below in broken dark runs."""
    x0 = int(round(x - w / 2))
    wi = max(1, int(round(w)))
    top = int(round(wl - h))
    wl = int(round(wl))
    # the reflection: the same post upside down, darker, as long as two
    # thirds of it, cut by thin light lines that thicken with depth
    depth = int(h * 0.5)
    for py in range(wl, min(cv.ph, wl + depth)):
        d = py - wl
        if d % 6 == 4 or (d > depth * 0.5 and d % 3 == 1):
            continue
        for i in range(wi):
            cv.px(x0 + i, py, DGREY if d < 2 and wi >= 3 else BLACK)
    # where the post meets the water, a thin pale line
    edge = 1 if wi >= 3 else 0
    for i in range(-edge, wi + edge):
        cv.px(x0 + i, wl, GREY if 0 <= i < wi else LBLUE)
    for py in range(top, wl):
        for i in range(wi):
            if wi >= 3:
                c = BROWN if i == 0 else (BLACK if i == wi - 1 else DGREY)
            else:
                c = BROWN if i == 0 and wi == 2 else DGREY
            cv.px(x0 + i, py, c)
    # the cut top catches the sky; the waterline is a thin dark ring
    for i in range(wi):
        cv.px(x0 + i, top, GREY)
    if wi >= 4:
        cv.px(x0 + wi - 1, top, DGREY)


def rope(cv, x0, y0, x1, y1, sag):
    """A slack rope hanging between two points."""
    n = int(abs(x1 - x0) * 2) + 1
    for i in range(n + 1):
        t = i / n
        cv.px(int(x0 + (x1 - x0) * t), int(y0 + (y1 - y0) * t + sag * (1 - (2 * t - 1) ** 2)), BROWN)


QUAY_X = 44            # the quay's corner
QUAY_TOP = 124        # pixel row of its top edge
QUAY_WATER = 146      # pixel row where its face meets the water


def quay(cv):
    """The corner of the stone quay in the foreground: pale slabs on top,
    the face in shadow, coursed stone with dark joints, a line of weed at
    the water and the face's reflection under it; an iron bollard."""
    for py in range(QUAY_TOP, QUAY_WATER):
        for x in range(QUAY_X, cv.w):
            d = py - QUAY_TOP
            if d < 5:
                # the slabs on top, joints every eleven columns
                c = BLACK if (x - QUAY_X) % 11 == 10 else (DGREY if d < 2 else GREY)
            else:
                course = (d - 5) // 4
                joint = (d - 5) % 4 == 3 or (x - QUAY_X + course * 5) % 9 == 8
                if py >= QUAY_WATER - 1:
                    c = GREEN if (x * 7 + py) % 5 < 2 else DGREY
                elif joint:
                    c = DGREY
                else:
                    c = BLACK
                if x == QUAY_X and not joint:
                    c = DGREY
            cv.px(x, py, c)
    for x in range(QUAY_X, cv.w):
        cv.px(x, QUAY_WATER + 1, BLACK)
        cv.px(x, QUAY_WATER + 3, BLACK)
    for x in range(QUAY_X - 1, cv.w):
        cv.px(x, QUAY_WATER, LBLUE if x == QUAY_X - 1 else GREY)
    # the bollard
    bx = 52
    cv.pfill(bx - 1, QUAY_TOP - 6, bx + 2, QUAY_TOP, DGREY)
    cv.pfill(bx - 2, QUAY_TOP - 8, bx + 3, QUAY_TOP - 7, DGREY)
    for py in range(QUAY_TOP - 8, QUAY_TOP + 1):
        cv.px(bx - 2 if py < QUAY_TOP - 6 else bx - 1, py, GREY)
        cv.px(bx + 3 if py < QUAY_TOP - 6 else bx + 2, py, BLACK)
    return bx, QUAY_TOP - 5


# The gull, sitting, facing left: W white, G grey wing, K black tip,
# Y the bill; its feet on the post's top.
GULL = """
..WW....
.YWWW...
..WWGGGK
...WGGK.
"""


def gull(cv, x, top):
    colours = {"W": WHITE, "G": GREY, "K": BLACK, "Y": YELLOW}
    rows = GULL.strip("\n").split("\n")
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if ch in colours:
                cv.px(x - 2 + i, top - len(rows) + j, colours[ch])


def title(cv):
    x0 = regions.title(cv, BLOCK, "TIDEWATER", 3, [WHITE, WHITE, GREY, LBLUE, LBLUE], BLUE)
    cv.text(x0, 9, "vel cobalt", GREY, 0)
    cv.text(x0 + 11, 9, "for yrn", LBLUE, 0)
    cv.text(x0 + 52, 9, "the return pack", DGREY, 0)


def build():
    cv = Canvas(79, H)
    sky(cv)
    sea(cv)
    ps = posts()
    for p in reversed(ps):
        post(cv, *p)
    # ropes: from the second post back to the first, from the quay's
    # bollard out to the first
    (x1, wl1, w1, h1), (x0, wl0, w0, h0) = ps[1], ps[0]
    rope(cv, x1 + w1 / 2, wl1 - h1 * 0.78, x0 - w0 / 2, wl0 - h0 * 0.78, 7)
    bx, by = quay(cv)
    rope(cv, bx - 2, by, x0 + w0 / 2, wl0 - h0 * 0.7, 12)
    # a gull on the fourth post, as still as the rest
    x, wl, w, h = ps[3]
    gull(cv, int(round(x - w / 2)), int(round(wl - h)))
    title(cv)
    credit_row(cv, H - 1, [(2, "tidewater", LBLUE), (12, "vel cobalt / yrn", GREY),
                           (50, "yrn-rtrn . slack water", DGREY)], "vc", (WHITE, LCYAN))
    return cv
