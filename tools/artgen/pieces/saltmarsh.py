"""AW-03 "Saltmarsh", Quillfire of Pelio.

A grey-gold morning over the salt flats: channels of still water holding
the sky, reeds in the foreground, a heron waiting in the shallows.
"""

import math

from canvas import *
from fonts import TALL, SMALL, bitmap, draw_grad, text_width
from scene import sky, signature

HORIZON = 11


def build():
    cv = Canvas(79, 24)
    r = rng(51)
    sky(cv, 0, HORIZON, [BLUE, BLUE, CYAN, GREY, WHITE], seed=52, jitter=0.6)
    # low sun in the mist
    cv.pellipse(66, 19, 5.5, 4.5, lambda x, y: YELLOW if (y + x) % 3 else WHITE)
    cv.pellipse(66, 19, 3.5, 3.0, WHITE)
    # a line of birds
    for (x, y) in [(30, 8), (33, 7), (36, 9), (39, 8)]:
        cv.put(x, y, "v", DGREY)
    cv.put(34, 10, "v", BLUE)

    # far bank
    for x in range(79):
        h = 1 + int(1.5 + math.sin(x * 0.21) + math.sin(x * 0.07 + 1) * 1.2)
        for k in range(h):
            cv.px(x, HORIZON * 2 + 2 - k, DGREY if k < h - 1 else GREEN)
    # marsh ground: patches of salt grass and mud, smooth like brushwork
    for y in range(HORIZON + 2, 24):
        for x in range(79):
            n = (math.sin(x * 0.23 + y * 0.9) + math.sin(x * 0.07 - y * 1.3 + 2)
                 + math.sin(x * 0.5 + y * 2.1) * 0.4)
            t = 0.5 + n * 0.22 + (r.random() - 0.5) * 0.12
            cv.put(x, y, *ramp_cell([BLACK, GREEN, BROWN, GREY], t * 0.75 + max(0, 0.25 - (y - HORIZON) * 0.05)))
    # channels of still water, wider toward the viewer
    def channel(py):
        d = (py - HORIZON * 2) / 26.0
        cx = 40 + math.sin(d * 5.0) * 18 * d + (d - 0.5) * 20
        return cx, 1 + d * d * 16
    for py in range(HORIZON * 2 + 3, 48):
        cx, w = channel(py)
        for x in range(int(cx - w), int(cx + w) + 1):
            t = abs(x - cx) / max(w, 1)
            c = WHITE if (t < 0.3 and py % 3 == 0) else (GREY if t < 0.7 else CYAN)
            if abs(x - 66) < 3 and py % 2 == 0 and py < 36:
                c = YELLOW          # the sun's smear in the water
            cv.px(x, py, c)
    for (px, py, rx, ry) in [(12, 31, 6, 1.6), (68, 34, 7, 2.0), (22, 42, 5, 1.5)]:
        cv.pellipse(px, py, rx, ry, lambda x, y: GREY if (x + y) % 4 else WHITE)

    # the heron, standing in the shallows
    hx, hy = 24, 37      # where the body meets the legs
    cv.pline(hx, hy + 8, hx, hy, DGREY)
    cv.pline(hx + 2, hy + 8, hx + 2, hy, DGREY)
    cv.pellipse(hx + 1, hy - 2, 5.0, 2.6, GREY)
    cv.pline(hx - 3, hy - 4, hx + 5, hy - 3, WHITE)     # back
    cv.pline(hx - 4, hy - 2, hx - 7, hy + 1, DGREY)     # tail
    cv.pline(hx + 5, hy - 4, hx + 6, hy - 9, WHITE)     # neck
    cv.pline(hx + 6, hy - 9, hx + 4, hy - 12, WHITE)
    cv.pline(hx + 4, hy - 12, hx + 5, hy - 15, WHITE)
    cv.pfill(hx + 5, hy - 17, hx + 7, hy - 15, WHITE)    # head
    cv.px(hx + 6, hy - 16, BLACK)
    cv.pline(hx + 8, hy - 16, hx + 13, hy - 14, YELLOW)  # bill
    cv.pline(hx + 4, hy - 17, hx + 1, hy - 16, DGREY)   # crest
    # ripples round the legs
    for dx in range(-3, 6):
        cv.px(hx + dx, hy + 8, WHITE if dx % 2 else CYAN)

    # reeds in clumps, taller toward the viewer
    for _ in range(26):
        x0 = r.randrange(79)
        base = r.randrange(HORIZON * 2 + 6, 48)
        d = (base - HORIZON * 2) / 26.0
        cx, w = channel(base)
        if abs(x0 - cx) <= w + 1 or abs(x0 - 25) < 6:
            continue
        for k in range(3 + int(d * 4)):
            x = x0 + r.randrange(-2, 3)
            h = int(2 + d * 9 * (0.5 + r.random()))
            lean = r.choice([-1, 0, 1])
            for j in range(h):
                c = GREEN if j < h * 0.3 else (BROWN if j < h * 0.8 else YELLOW)
                cv.px(x + (lean if j > h * 0.6 else 0), base - j, c)
    # bulrush heads in front
    for x in [3, 7, 9, 70, 73, 76]:
        top = 26 + r.randrange(6)
        cv.pline(x, 48, x, top, GREEN)
        cv.pfill(x, top, x, top + 3, BROWN)
        cv.px(x, top - 1, YELLOW)

    word = "SALTMARSH"
    bm = bitmap(TALL, word, gap=1)
    tx = (79 - text_width(TALL, word)) // 2
    for (x, py) in bm:
        for dx in (-1, 0, 1, 2):
            for dy in (-1, 0, 1, 2):
                if (x + dx, py + dy) not in bm:
                    cv.px(tx + x + dx, 2 + py + dy, BLACK)
    draw_grad(cv, bm, tx, 2, [15, 15, 11, 11, 11, 3, 10, 10, 10, 2, 2, 2],
              shadow=DGREY, soff=(1, 1))
    g = bitmap(SMALL, "PELIO", gap=1)
    draw_grad(cv, g, 52, 42, [15, 15, 11, 11, 3, 3])
    signature(cv, 75, 23, "qf", [YELLOW, WHITE])
    return cv
