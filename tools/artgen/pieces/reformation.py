"""AW-12 "Reformation", Glasswick of Vorne.

The group's name as a pane of glass that broke and has been put back
together: the mend lines still show as dark hairlines running out from
where it was struck, the last shard sits a pixel low, not quite home yet,
and a candle is lit under it.
"""

from canvas import *
from fonts import BLOCK, SMALL, bitmap, scale, draw_grad, text_width
from scene import signature

W, H = 79, 24
# The pane, in pixels, frame included.
PX0, PX1, PY0, PY1 = 5, 73, 2, 24
STRUCK = (45, 12)   # where the stone hit, the cracks run out from it
BRANCH = (61, 4)    # where the last crack leaves the one above the E
# Each crack as the points it bends through, out to the frame.
CRACKS = [
    [STRUCK, (39, 8), (31, 4), (24, PY0)],
    [STRUCK, (55, 6), BRANCH, (PX1, 3)],
    [BRANCH, (63, 13), (62, PY1)],
    [STRUCK, (38, 16), (30, PY1)],
    [STRUCK, (30, 12), (16, 11), (PX0, 13)],
]
# The last shard: the E's right half, between two cracks and the frame.
SHARD = [BRANCH, (PX1, 3), (PX1, PY1), (62, PY1), (63, 13)]


def _line(a, b):
    """The pixels of a one-pixel crack from a to b, no corner doubled."""
    (x0, y0), (x1, y1) = a, b
    n = max(abs(x1 - x0), abs(y1 - y0))
    return [(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n)) for i in range(n + 1)]


def _crack_pixels():
    out = set()
    for c in CRACKS:
        for a, b in zip(c, c[1:]):
            out.update(_line(a, b))
    return out


def _inside(poly, x, y):
    """Even-odd test of a pixel centre against a polygon."""
    xc, yc, hit = x + 0.5, y + 0.5, False
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        if (y0 <= yc < y1) or (y1 <= yc < y0):
            if xc < x0 + (yc - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
    return hit


def _pane(cv):
    """Glass and letters drawn into a pixel map first, so the shard can be
    moved as one piece before anything is put on the canvas."""
    word = scale(bitmap(BLOCK, "VORNE", gap=2), 1.25, 1.6)
    w = max(p[0] for p in word) + 1
    lx, ly = (W - w) // 2, 6
    letters = {(lx + x, ly + y) for (x, y) in word}
    # pale glass, white where the light falls to cyan low down; each cell
    # holds at most one bright colour
    glass = [WHITE, WHITE, WHITE, GREY, LCYAN, LCYAN, LCYAN, CYAN, LCYAN, CYAN,
             CYAN, CYAN, CYAN, CYAN, CYAN, CYAN]
    pix = {}
    for py in range(PY0 + 1, PY1):
        for x in range(PX0 + 1, PX1):
            pix[(x, py)] = BLUE
    for (x, py) in letters:
        pix[(x + 1, py + 1)] = BLACK        # the letters stand off the glass
    for (x, py) in letters:
        pix[(x, py)] = glass[py - ly]
    for p in _crack_pixels():
        if p in pix:
            pix[p] = BLACK

    # the last shard, between two cracks and the frame, one pixel low
    moved = {p: c for p, c in pix.items() if _inside(SHARD, *p)}
    for (x, py) in moved:
        if (x, py - 1) not in moved:
            pix[(x, py)] = BLACK
    for (x, py), c in moved.items():
        if (x, py + 1) in pix:
            pix[(x, py + 1)] = c

    for (x, py), c in pix.items():
        cv.px(x, py, c)
    # the lead it is held in: lit along the top and left
    for x in range(PX0, PX1 + 1):
        cv.px(x, PY0, GREY)
        cv.px(x, PY1, DGREY)
    for py in range(PY0, PY1 + 1):
        cv.px(PX0, py, GREY)
        cv.px(PX1, py, DGREY)
    cv.px(PX0, PY0, WHITE)
    # where the shard sits low, its lower edge hides the lead under it
    for (x, py), c in moved.items():
        if py + 1 == PY1:
            cv.px(x, PY1, c)


def _candle(cv, cx):
    cv.put(cx, 16, "▄", YELLOW)
    cv.put(cx, 17, "▀", YELLOW, RED)
    for (x, y) in [(cx - 1, 16), (cx + 1, 16), (cx - 2, 17), (cx + 2, 17)]:
        cv.put(x, y, "·", BROWN)
    for y in (18, 19, 20):
        cv.put(cx - 1, y, "▐", WHITE)
        cv.put(cx, y, "█", WHITE)
        cv.put(cx + 1, y, "▌", GREY)
    for x in range(cx - 3, cx + 4):
        cv.put(x, 21, "▀", DGREY)


def build():
    cv = Canvas(W, H)
    _pane(cv)

    t = bitmap(SMALL, "REFORMATION", gap=2)
    draw_grad(cv, t, (W - text_width(SMALL, "REFORMATION", 2)) // 2, 26,
              [15, 15, 7, 7, 12, 12])
    _candle(cv, 39)

    left = ["vorne returns.", "the winter '95 line-up:", "glasswick  penlow  auger",
            "seaborne  brassmoth"]
    for i, l in enumerate(left):
        cv.text(2, 17 + i, l, WHITE if i == 0 else (GREY if i == 1 else CYAN))
    right = ["two years dark, one", "week of letters, and", "the pane is whole",
             "again. welcome back."]
    for i, l in enumerate(right):
        cv.text(56, 17 + i, l, GREY if i < 3 else WHITE)
    cv.text(2, 23, "reformation", LCYAN)
    cv.text(14, 23, "glasswick for vorne", DGREY)
    signature(cv, 75, 23, "gw", [LCYAN, WHITE])
    cv.text(2, 0, "v o r n e", DGREY)
    cv.text(68, 0, "est. 1992", DGREY)
    return cv
