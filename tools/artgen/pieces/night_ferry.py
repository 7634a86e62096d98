"""AW-07 "Night Ferry", Orv of Halvek.

The last crossing: a lit ferry on black water, the town on the far shore,
its windows shaking in the wake.
"""

import math

from canvas import *
from fonts import TALL, SMALL, bitmap, draw_grad, text_width
from scene import sky, stars, signature

HORIZON = 13


def build():
    cv = Canvas(79, 24)
    r = rng(71)
    sky(cv, 0, HORIZON - 1, [BLACK, BLACK, BLACK, BLUE, BLUE], seed=72, jitter=0.4)
    stars(cv, 0, 9, 40, seed=73)
    # crescent moon
    cv.pellipse(74.5, 16, 3.6, 3.6, WHITE)
    cv.pellipse(76.1, 15.2, 3.2, 3.2, lambda x, y: BLACK)

    # far shore: low hills, houses, lit windows, a lighthouse
    for x in range(79):
        h = 2 + int(1.2 * math.sin(x * 0.15) + 1.0 * math.sin(x * 0.05 + 2))
        for k in range(max(1, h)):
            cv.px(x, HORIZON * 2 - k, BLACK)
    for x in range(2, 60, 3):
        hh = 1 + r.randrange(4)
        for k in range(hh):
            cv.px(x, HORIZON * 2 - 2 - k, BLACK)
            cv.px(x + 1, HORIZON * 2 - 2 - k, BLACK)
        if r.random() < 0.6:
            cv.px(x + r.randrange(2), HORIZON * 2 - 2 - r.randrange(hh), YELLOW if r.random() < 0.7 else WHITE)
    # lighthouse
    cv.pfill(66, HORIZON * 2 - 6, 66, HORIZON * 2, GREY)
    cv.px(66, HORIZON * 2 - 4, RED)
    cv.px(66, HORIZON * 2 - 7, WHITE)
    for k in range(1, 7):
        cv.px(66 + k, HORIZON * 2 - 7 - k // 3, YELLOW if k < 3 else BROWN)
        cv.px(66 - k, HORIZON * 2 - 7 - k // 3, BROWN if k < 3 else BLUE)

    # water
    for y in range(HORIZON, 24):
        for x in range(79):
            wave = math.sin(x * 0.4 + y * 1.9) + math.sin(x * 0.11 - y)
            t = 0.12 + wave * 0.14 + (y - HORIZON) * 0.025
            cv.put(x, y, *ramp_cell([BLACK, BLUE, BLUE], t))
    for y in range(HORIZON, 24):
        for _ in range(4 + (y - HORIZON)):
            x = r.randrange(79)
            for i in range(1 + (y - HORIZON) // 3):
                cv.put(x + i, y, "▀", LBLUE if r.random() < 0.4 else BLUE, BLACK)
    # the town's lights trembling on the water
    for x in range(2, 60, 3):
        if r.random() < 0.5:
            for y in range(HORIZON, HORIZON + 3):
                if r.random() < 0.6:
                    cv.put(x + r.randrange(-1, 2), y, "─", BROWN, BLUE)

    # The ferry.
    fy = 38                   # waterline, pixels
    fx0, fx1 = 18, 56
    hull = [(fx0, fy - 6), (fx1 + 4, fy - 6), (fx1, fy + 1), (fx0 + 3, fy + 1)]
    cv.ppoly(hull, lambda x, y: DGREY if y < fy - 4 else BLACK)
    cv.pfill(fx0 + 1, fy - 5, fx1 + 2, fy - 5, WHITE)      # white rail stripe
    cv.pfill(fx0 + 1, fy - 3, fx1, fy - 3, RED)            # boot topping
    # decks
    cv.pfill(fx0 + 5, fy - 12, fx1 - 3, fy - 7, GREY)
    cv.pfill(fx0 + 9, fy - 16, fx1 - 9, fy - 13, GREY)
    cv.pfill(fx0 + 5, fy - 12, fx1 - 3, fy - 12, WHITE)
    cv.pfill(fx0 + 9, fy - 16, fx1 - 9, fy - 16, WHITE)
    for x in range(fx0 + 6, fx1 - 3, 2):
        cv.px(x, fy - 9, YELLOW if r.random() < 0.85 else BROWN)
    for x in range(fx0 + 11, fx1 - 10, 3):
        cv.px(x, fy - 14, YELLOW)
        cv.px(x + 1, fy - 14, YELLOW)
    # bridge windows and funnel
    cv.pfill(fx1 - 12, fy - 15, fx1 - 10, fy - 15, LCYAN)
    cv.pfill(fx0 + 14, fy - 22, fx0 + 17, fy - 17, BLACK)
    cv.pfill(fx0 + 14, fy - 21, fx0 + 17, fy - 20, RED)
    cv.pfill(fx0 + 14, fy - 22, fx0 + 17, fy - 22, DGREY)
    # smoke drifting back
    for k in range(14):
        cv.px(fx0 + 14 - k, fy - 24 - k // 4 + (k % 2), DGREY if k < 9 else BLUE)
        if k % 3 == 0:
            cv.px(fx0 + 13 - k, fy - 25 - k // 4, DGREY)
    # mast and its lights
    cv.pline(fx1 - 6, fy - 17, fx1 - 6, fy - 24, GREY)
    cv.px(fx1 - 6, fy - 25, WHITE)
    cv.px(fx0 + 4, fy - 8, LRED)        # port light
    cv.px(fx1 + 1, fy - 8, LGREEN)      # starboard light
    # reflections under the lit windows, and the wake
    for x in range(fx0 + 6, fx1 - 3, 2):
        for k in range(3):
            y = fy // 2 + 1 + k
            if r.random() < 0.6 - k * 0.15:
                cv.put(x + r.randrange(-1, 2), y, r.choice("▀▄─"), YELLOW if k == 0 else BROWN, BLUE)
    for k in range(16):
        y = fy // 2 + (k // 5)
        cv.put(fx0 - 2 - k, y, r.choice("▀▄"), WHITE if k < 6 else LBLUE, BLUE)

    word = "NIGHT FERRY"
    bm = bitmap(TALL, word, gap=1)
    tx = 3
    draw_grad(cv, bm, tx, 1, [15, 15, 13, 13, 13, 5, 12, 12, 12, 4, 4, 4],
              shadow=BLUE, soff=(1, 1))
    g = bitmap(SMALL, "HALVEK", gap=1)
    draw_grad(cv, g, 3, 42, [15, 15, 13, 13, 5, 5], shadow=BLACK, soff=(1, 1))
    cv.text(44, 23, "night ferry  ·  orv / halvek", DGREY)
    signature(cv, 75, 23, "orv", [LMAGENTA, MAGENTA, BLUE])
    return cv
