"""Scenery helpers shared by the pictures: skies, stars, dust, water,
skylines, woven walls, rules, frames, signatures."""

import math

from canvas import *


def sky(cv, y0, y1, ramp, seed=1, jitter=0.6, x0=0, x1=None):
    """Shaded gradient from ramp[0] at row y0 to ramp[-1] at row y1.

    A little noise on the position keeps the shade bands from lining up
    into stripes, the way a hand-shaded sky never does.
    """
    x1 = cv.w - 1 if x1 is None else x1
    r = rng(seed)
    span = max(1, y1 - y0)
    steps = (len(ramp) - 1) * 4
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            t = (y - y0) / span + (r.random() - 0.5) * jitter / steps
            cv.put(x, y, *ramp_cell(ramp, t))


def stars(cv, y0, y1, count, seed=2, colours=(DGREY, GREY, WHITE), chars="·.·+*"):
    r = rng(seed)
    for _ in range(count):
        x, y = r.randrange(cv.w), r.randrange(y0, y1 + 1)
        cell = cv.get(x, y)
        if isinstance(cell, PX) or cell[0] != " " or cell[2] != 0:
            continue
        cv.put(x, y, r.choice(chars), r.choice(colours), 0)


def signature(cv, x, y, text, colours):
    """An artist's tag: each letter its own colour, ramp style."""
    for i, ch in enumerate(text):
        if ch != " ":
            cv.put(x + i, y, ch, colours[min(i, len(colours) - 1)])


def frame_line(cv, y, colours, ch="▀", x0=0, x1=None):
    """A horizontal rule that fades from the middle outward, on black;
    an entry of colours may be a (glyph, colour) pair instead of ch."""
    x1 = cv.w - 1 if x1 is None else x1
    mid = (x0 + x1) / 2
    half = (x1 - x0) / 2 or 1
    for x in range(x0, x1 + 1):
        t = abs(x - mid) / half
        c = colours[min(len(colours) - 1, int(t * len(colours)))]
        glyph, colour = c if isinstance(c, tuple) else (ch, c)
        cv.put(x, y, glyph, colour, 0)


BOXES = {
    "single": "┌┐└┘─│",
    "double": "╔╗╚╝═║",
    "dside": "╓╖╙╜─║",
    "dtop": "╒╕╘╛═│",
}


def box(cv, x0, y0, x1, y1, style="single", fg=GREY, bg=None, light=None, dark=None):
    """A box-drawing frame; light and dark give it a bevel, light on the
    top and left sides, dark on the bottom and right."""
    tl, tr, bl, br, h, v = BOXES[style]
    lt = fg if light is None else light
    dk = fg if dark is None else dark
    for x in range(x0 + 1, x1):
        cv.set(x, y0, h, lt, bg)
        cv.set(x, y1, h, dk, bg)
    for y in range(y0 + 1, y1):
        cv.set(x0, y, v, lt, bg)
        cv.set(x1, y, v, dk, bg)
    cv.set(x0, y0, tl, lt, bg)
    cv.set(x1, y0, tr, fg, bg)
    cv.set(x0, y1, bl, fg, bg)
    cv.set(x1, y1, br, dk, bg)


def weave(cv, x0, y0, x1, y1, warp, weft, bg=BLACK, cell=4):
    """The group's woven pattern: blocks of vertical (warp) and horizontal
    (weft) threads in a checkerboard."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if ((y - y0) // 2 + (x - x0) // cell) % 2 == 0:
                cv.set(x, y, "║", warp, bg)
            else:
                cv.set(x, y, "═", weft, bg)


def sparkle(cv, x0, y0, x1, y1, seed, count, glyphs="·∙.", fg=DGREY):
    """Dim points scattered over the blank black cells, like dust on a dark
    screen."""
    r = rng(seed)
    for _ in range(count):
        y = r.randint(y0, y1)
        x = r.randint(x0, x1)
        if cv.inside(x, y) and cv.shown(x, y)[0] == " " and cv.shown(x, y)[2] == BLACK:
            cv.set(x, y, r.choice(glyphs), fg, BLACK)


def skyline(cv, ground, x0, x1, seed, layers, lit=(LCYAN, CYAN, YELLOW)):
    """City buildings standing on row `ground`, drawn back to front.  Each
    layer is (glyph, fg, bg, lowest, highest, share of lit windows); the
    buildings of a blank layer get a half-block roof in its colour."""
    r = rng(seed)
    for glyph, fg, bg, lo, hi, win in layers:
        x = x0
        while x <= x1:
            w = r.randint(3, 7)
            top = ground - r.randint(lo, hi) + 1
            for cx in range(x, min(x1, x + w - 1) + 1):
                if glyph == " " and cv.inside(cx, top - 1) and r.random() < 0.85:
                    cv.set(cx, top - 1, LOWER, fg if bg == BLACK else bg,
                           cv.shown(cx, top - 1)[2])
                for y in range(top, ground + 1):
                    if win and (y - top) % 2 == 0 and (cx - x) % 2 == 1 and r.random() < win:
                        cv.set(cx, y, "■", r.choice(lit), bg)
                    else:
                        cv.set(cx, y, glyph, fg, bg)
            x += w + (r.randint(1, 3) if glyph == " " else 0)


def water(cv, y0, y1, ramp, seed=3, x0=0, x1=None, glint=None):
    """Rows of waves: shaded bands broken by short ripple dashes."""
    x1 = cv.w - 1 if x1 is None else x1
    r = rng(seed)
    span = max(1, y1 - y0)
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            t = (y - y0) / span
            wave = 0.5 + 0.5 * math.sin(x * 0.45 + y * 1.7 + math.sin(x * 0.13 + y) * 2)
            t2 = t + (wave - 0.5) * 0.35 + (r.random() - 0.5) * 0.1
            cv.put(x, y, *ramp_cell(ramp, t2))


def streaks(cv, y, levels, tone, r, shortest, longest):
    """One row of shading laid in short strokes, the way it is drawn by
    hand: each stroke of shortest..longest cells takes its own threshold
    between the two levels nearest its tone(x), so the grain runs along
    the row in dashes instead of in a checkerboard."""
    x = 0
    while x < cv.w:
        run = r.randint(shortest, longest)
        u = r.random()
        for i in range(x, min(cv.w, x + run)):
            pos = max(0.0, min(1.0, tone(i))) * (len(levels) - 1)
            k = min(int(pos + u), len(levels) - 1)
            cv.put(i, y, *levels[k])
        x += run
