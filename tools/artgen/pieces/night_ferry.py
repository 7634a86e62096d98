"""AW-07 "Night Ferry", Orv of Halvek.

The last crossing: a lit car ferry on a black river, the far shore dark
under the last of the blue.  The only light is the boat's, and the water
breaks it into little bars: yellow and brown half blocks on black, nothing
else in the river.
"""

import math

from canvas import *
from fonts import TALL, SMALL, bitmap, draw_grad, text_width
from scene import signature

W, H = 79, 24
SHORE = 22          # pixel row where the far shore meets the water
WATERLINE = 36      # pixel row of the ferry's waterline


def _sky(cv):
    # Night above, the last blue low behind the hills, well under the
    # title so the letters stand on black.
    # The glow is widest behind the village and thins toward the edges.
    for y in range(7, SHORE // 2):
        for x in range(W):
            reach = abs(x - 46) / 46.0
            level = {7: 2 if reach < 0.4 else (1 if reach < 0.85 else 0),
                     8: 3 if reach < 0.6 else 2}.get(y, 4)
            cv.shade(x, y, level, BLUE, BLACK)
    for (x, y, ch, c) in [(3, 1, "·", GREY), (76, 2, ".", DGREY), (2, 5, ".", DGREY),
                          (77, 4, "+", WHITE), (74, 0, "·", DGREY)]:
        cv.put(x, y, ch, c, BLACK)


def _shore(cv):
    # Low black hills on the far side, a steeple, a row of dark houses.
    ridge = []
    for x in range(W):
        h = 2.0 + 0.8 * math.sin(x * 0.11 + 0.8) + 0.6 * math.sin(x * 0.29 + 2.0)
        ridge.append(SHORE - max(1, min(3, int(h + 0.5))))
    for x in range(W):
        for py in range(ridge[x], SHORE):
            cv.px(x, py, BLACK)
    # The cuts stay whole cells or the solid blue's halves, so the shaded
    # rows above keep their texture.
    for (x0, w) in [(3, 3), (7, 2), (10, 4), (25, 3), (29, 2), (60, 3), (69, 4), (75, 3)]:
        cv.pfill(x0, SHORE - 4, x0 + w - 1, SHORE - 1, BLACK)
    cv.pfill(64, SHORE - 4, 67, SHORE - 1, BLACK)           # the church
    cv.pfill(65, SHORE - 6, 65, SHORE - 5, BLACK)


def _ferry(cv):
    """The boat, bow to the left, lit from inside; returns its lit columns."""
    y = WATERLINE
    x0, x1 = 17, 57
    # hull: a low dark band, the bow ramp raised at the front
    hull = [(x0 - 3, y - 7), (x0 + 2, y - 7), (x0 + 3, y - 5), (x1 + 2, y - 5),
            (x1 + 1, y), (x0 + 2, y)]
    cv.ppoly(hull, DGREY)
    cv.pfill(x0 - 3, y - 7, x0 + 2, y - 7, GREY)            # the raised ramp's edge
    cv.pfill(x0 + 3, y - 5, x1 + 2, y - 5, GREY)            # the rail, the one lit edge
    cv.pfill(x0 + 3, y - 1, x1, y - 1, BLACK)               # the hull's own shadow
    for x in range(x0 + 7, x1 - 1, 4):
        cv.px(x, y - 3, BROWN)                              # portholes, low and dim

    # car deck: open sides, lamps inside throw a brown glow on the cars
    cv.pfill(x0 + 4, y - 10, x1 - 1, y - 6, BROWN)
    cv.pfill(x0 + 4, y - 11, x1, y - 11, GREY)              # the deck above
    for px in range(x0 + 4, x1, 9):
        cv.pfill(px, y - 10, px, y - 6, DGREY)              # posts
    for (cx, w) in [(x0 + 6, 5), (x0 + 13, 6), (x0 + 22, 5), (x0 + 29, 6)]:
        cv.pfill(cx + 1, y - 8, cx + w - 2, y - 8, DGREY)    # roofs catch the lamps
        cv.pfill(cx, y - 7, cx + w - 1, y - 6, BLACK)        # bodies against the glow
        cv.px(cx + w - 1, y - 7, RED)                        # tail lights
    for px in range(x0 + 8, x1 - 1, 9):
        cv.px(px, y - 10, YELLOW)                            # deck lamps

    # passenger deck with its row of windows
    cv.pfill(x0 + 8, y - 15, x1 - 5, y - 12, GREY)
    cv.pfill(x0 + 8, y - 15, x1 - 5, y - 15, WHITE)
    cv.pfill(x1 - 5, y - 14, x1 - 5, y - 12, DGREY)
    lit = []
    for x in range(x0 + 10, x1 - 6, 2):
        if x not in (x0 + 18, x0 + 26):
            cv.px(x, y - 13, YELLOW)
            lit.append(x)
    # wheelhouse forward, funnel aft
    cv.pfill(x0 + 10, y - 18, x0 + 18, y - 16, GREY)
    cv.pfill(x0 + 10, y - 18, x0 + 18, y - 18, WHITE)
    cv.pfill(x0 + 11, y - 17, x0 + 17, y - 17, LCYAN)        # bridge glass
    cv.pfill(x1 - 14, y - 20, x1 - 11, y - 16, DGREY)
    cv.pfill(x1 - 14, y - 20, x1 - 11, y - 20, BLACK)
    cv.pfill(x1 - 14, y - 18, x1 - 11, y - 18, GREY)         # the band on the funnel
    # mast and masthead light, the port light low at the bow
    cv.pfill(x0 + 14, y - 23, x0 + 14, y - 19, GREY)
    cv.px(x0 + 14, y - 24, WHITE)
    cv.px(x0 + 1, y - 8, LRED)
    return lit


def _bar(cv, x, row, n, colour, upper):
    for i in range(n):
        cv.put(x + i, row, UPPER if upper else LOWER, colour, BLACK)


def _column(cv, r, x, row0, row1, colour, far):
    """One light's reflection: bars straight below it, longer and more
    broken the nearer they come, fading to brown."""
    for row in range(row0, row1):
        d = row - row0
        if r.random() < 0.1 + d * 0.12:
            continue
        n = 1 + (d + r.randrange(2)) // 2
        c = colour if d < far else BROWN
        _bar(cv, x - n // 2 + r.choice((0, 0, 1, -1)), row, n, c, (row + x) % 2 == 0)


def _reflections(cv, lit):
    r = rng(77)
    below = WATERLINE // 2 + 1
    # the deck's brown glow lies under the whole boat, one bar a row
    for row in range(below, H - 1):
        d = row - below
        x = 21 + 2 * d + r.randrange(3)
        while x < 56 - d:
            n = r.randrange(1, 4)
            _bar(cv, x, row, n, BROWN, r.random() < 0.5)
            x += n + r.randrange(3, 7)
    # every other window throws its own column
    for x in lit[::2]:
        _column(cv, r, x, below, H - 1, YELLOW, 3)
    # the wake opening behind the stern
    for row, (x, n) in zip(range(below - 1, below + 3), [(59, 2), (62, 3), (65, 3), (69, 4)]):
        _bar(cv, x, row, n, BROWN, row % 2 == 1)


def build():
    cv = Canvas(W, H)
    _sky(cv)
    _shore(cv)
    cv.pfill(0, SHORE, W - 1, 2 * H - 1, BLACK)     # the river: black, nothing else
    lit = _ferry(cv)
    _reflections(cv, lit)

    word = "NIGHT FERRY"
    bm = bitmap(TALL, word, gap=1)
    tx = (W - text_width(TALL, word)) // 2
    draw_grad(cv, bm, tx, 0, [WHITE, WHITE, LCYAN, LCYAN, LCYAN, CYAN, LBLUE, CYAN,
                              LBLUE, BLUE, BLUE, BLUE], shadow=DGREY, soff=(1, 1))
    cv.text(2, 23, "halvek", DGREY)
    cv.text(50, 23, "night ferry  orv / halvek", DGREY)
    signature(cv, 76, 23, "orv", [YELLOW, BROWN, BROWN])
    return cv
