"""Scenery helpers shared by the pictures: skies, stars, water, signatures."""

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
    """A horizontal rule that fades from the middle outward."""
    x1 = cv.w - 1 if x1 is None else x1
    mid = (x0 + x1) / 2
    half = (x1 - x0) / 2 or 1
    for x in range(x0, x1 + 1):
        t = abs(x - mid) / half
        cv.put(x, y, ch, colours[min(len(colours) - 1, int(t * len(colours)))], 0)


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
