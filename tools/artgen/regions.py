"""Shaded shapes: a region given pixel by pixel, filled cell by cell.

A shape is a function of a pixel (x, py) that returns None outside and a
shade position t (0..1 along a colour ramp) inside.  Cells wholly inside
take the ramp's shade character for their t, so the shading steps
through solid, light, medium and dark shade the way a hand-shaded piece
does; cells on the edge take a half block in the nearest solid colour,
so every outline is clean.
"""

from canvas import UPPER, LOWER, DARKER, BLACK, cell_pixels, ramp_cell
from fonts import bitmap, draw_logo, text_width


def solid(ramp, t):
    """The ramp colour nearest to t."""
    t = max(0.0, min(1.0, t))
    return ramp[int(t * (len(ramp) - 1) + 0.5)]


def _dark(c):
    return DARKER.get(c, c) if c is not None else 0


def fill(cv, shape, ramp, x0=0, x1=None, py0=0, py1=None):
    """Paint shape over the canvas within the given bounds (pixels)."""
    x1 = cv.w - 1 if x1 is None else x1
    py1 = cv.ph - 1 if py1 is None else py1
    for y in range(max(0, py0 // 2), min(cv.h, py1 // 2 + 1)):
        for x in range(max(0, x0), min(cv.w, x1 + 1)):
            top, bot = shape(x, 2 * y), shape(x, 2 * y + 1)
            if top is None and bot is None:
                continue
            if top is not None and bot is not None:
                cv.cells[y][x] = ramp_cell(ramp, (top + bot) / 2)
                continue
            old_top, old_bot = cell_pixels(cv.cells[y][x])
            if top is not None:
                c, under = solid(ramp, top), old_bot
                ch = UPPER
            else:
                c, under = solid(ramp, bot), old_top
                ch = LOWER
            under = under or 0
            if c < 8 and under >= 8:
                # a dark half over a bright one: let the bright one be the glyph
                cv.cells[y][x] = (LOWER if ch == UPPER else UPPER, under, c)
            else:
                cv.cells[y][x] = (ch, c, _dark(under))


def outline(cv, shape, colour=BLACK, x0=0, x1=None, py0=0, py1=None, reach=1):
    """Ring the shape with pixels of one colour (the gap that keeps
    overlapping shapes apart)."""
    x1 = cv.w - 1 if x1 is None else x1
    py1 = cv.ph - 1 if py1 is None else py1
    ring = set()
    for py in range(max(0, py0 - reach), min(cv.ph, py1 + reach + 1)):
        for x in range(max(0, x0 - reach), min(cv.w, x1 + reach + 1)):
            if shape(x, py) is not None:
                continue
            for dx in range(-reach, reach + 1):
                for dy in range(-reach, reach + 1):
                    if shape(x + dx, py + dy) is not None:
                        ring.add((x, py))
                        break
                else:
                    continue
                break
    for (x, py) in ring:
        cv.px(x, py, colour)


def drop_shadow(cv, pts, x0, row0, colour, dx=1, dpy=2):
    """A solid shadow of a pixel bitmap, offset down and right; paint it
    before the bitmap itself."""
    for (x, py) in pts:
        cv.px(x0 + x + dx, row0 * 2 + py + dpy, colour)


def title(cv, font, word, row, ramp, shadow):
    """A word centred across the canvas in shaded block letters over a
    solid drop shadow; returns the column it starts at."""
    pts = bitmap(font, word, gap=1)
    x0 = (cv.w - text_width(font, word)) // 2
    drop_shadow(cv, pts, x0, row, shadow)
    draw_logo(cv, pts, x0, row, ramp)
    return x0
