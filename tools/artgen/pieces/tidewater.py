"""AW-02 "Tidewater", Vel Cobalt of Yrn.

Moonlight on a cobalt sea, the tide running up a curve of wet sand.
"""

import math

from canvas import *
from fonts import TALL, SMALL, bitmap, draw_grad, text_width
from scene import sky, stars, signature

HORIZON = 12


def shore_y(x):
    """Text row where the sand begins at column x (a long shallow curve)."""
    return 17.2 + (x / 52.0) ** 1.5 * 7.0 - 1.2 * math.exp(-((x - 14) / 9.0) ** 2)


def build():
    cv = Canvas(79, 24)
    sky(cv, 0, HORIZON - 1, [BLACK, BLACK, BLUE, BLUE, LBLUE], seed=21, jitter=0.5)
    stars(cv, 0, 5, 26, seed=4, colours=(DGREY, GREY, LCYAN, WHITE))

    # Moon with a soft ring.
    mx, my = 71, 7  # pixels
    cv.pellipse(mx, my, 7.5, 7.5, lambda x, y: BLUE if cv.getpx(x, y) in (None, 0) else LBLUE)
    cv.pellipse(mx, my, 4.6, 4.6, WHITE)
    cv.px(mx - 2, my - 1, GREY)
    cv.px(mx + 1, my + 1, GREY)
    cv.px(mx, my - 3, GREY)

    # Sea: lighter at the horizon, cobalt near the shore.
    r = rng(8)
    for y in range(HORIZON, 24):
        for x in range(79):
            t = (y - HORIZON) / 10.0
            wave = math.sin(x * 0.55 + y * 2.1 + math.sin(x * 0.17) * 1.5)
            t2 = 0.35 + t * 0.5 + wave * 0.12 + (r.random() - 0.5) * 0.06
            cv.put(x, y, *ramp_cell([LBLUE, BLUE, BLUE, BLACK], 1 - t2))
    # horizon line
    for x in range(79):
        cv.put(x, HORIZON, UPPER, LBLUE, BLUE)
    # ripple crests, longer and brighter near the viewer
    for y in range(HORIZON + 1, 24):
        n = 3 + (y - HORIZON)
        for _ in range(n):
            x = r.randrange(79)
            ln = 2 + (y - HORIZON) // 2 + r.randrange(3)
            ch = "▀" if r.random() < 0.5 else "▄"
            fg = LBLUE if y < HORIZON + 5 or r.random() < 0.6 else LCYAN
            for i in range(ln):
                cv.put(x + i, y, ch, fg, BLUE)

    # The moon's road: broken bars, wider toward the viewer.
    for y in range(HORIZON + 1, 24):
        spread = 1.5 + (y - HORIZON) * 0.5
        x = mx - spread + r.random() * 1.5
        while x < mx + spread:
            ln = 1 + r.randrange(3)
            if r.random() < 0.75:
                ch = "▀" if (y + int(x)) % 2 else "▄"
                for i in range(ln):
                    cx = int(x) + i
                    near = abs(cx - mx) < spread * 0.45
                    cv.put(cx, y, ch, WHITE if near else LCYAN, BLUE)
            x += ln + r.randrange(2) + 1

    # Sand, foam line and a pair of rocks.
    for x in range(79):
        sy = shore_y(x)
        for y in range(int(sy), 24):
            d = y - sy
            if d < 1.2:
                ch, fg, bg = ("▒", BROWN, BLUE)
            else:
                ch, fg, bg = ramp_cell([BROWN, BROWN, YELLOW], min(1, (d - 1) / 3.5 + r.random() * 0.15))
            cv.put(x, y, ch, fg, bg)
        # foam rides just above the sand
        fy = int(sy) - 1
        if 0 <= fy < 24:
            cv.put(x, fy, "▄" if (x // 3) % 2 else "▀", WHITE, BLUE)
        if 0 <= fy + 1 < 24 and r.random() < 0.5:
            cv.put(x, fy + 1, "░", WHITE, BROWN)
    # shells and pebbles
    for _ in range(18):
        x = r.randrange(79)
        y = int(shore_y(x)) + 2 + r.randrange(4)
        if y < 24:
            cv.put(x, y, r.choice(["∙", "·", "°", "■"]), r.choice([WHITE, GREY, DGREY]), BROWN)

    # a rock standing in the surf
    rock = [
        "   ▄▄▄▄      ",
        " ▄▓▓▒▒░▄▄    ",
        "▐▓▓▓▒▒▒░░▌   ",
        "▓▓▓▒▒▒░░░▒▄  ",
    ]
    for i, row in enumerate(rock):
        for j, ch in enumerate(row):
            if ch == " ":
                continue
            if ch in "▄▐▌":
                cv.put(40 + j, 15 + i, ch, DGREY)
            else:
                cv.put(40 + j, 15 + i, ch, GREY if ch == "▓" else DGREY, BLACK)
    for j in range(0, 13):
        cv.put(39 + j, 19, "▀" if j % 2 else "▄", WHITE, BLUE)

    # Title across the sky.
    word = "TIDEWATER"
    bm = bitmap(TALL, word, gap=1)
    tx = 3
    for (x, py) in bm:
        for dx in (-1, 0, 1, 2):
            for dy in (-1, 0, 1, 2):
                if (x + dx, py + dy) not in bm:
                    cv.px(tx + x + dx, 3 + py + dy, BLACK)
    draw_grad(cv, bm, tx, 3, [15, 15, 14, 14, 14, 6, 12, 12, 12, 4, 4, 4],
              shadow=BLUE, soff=(1, 1))
    # group and tag
    # the group's name written in the wet sand
    g = bitmap(SMALL, "YRN", gap=1)
    draw_grad(cv, g, 4, 42, [BROWN] * 6)
    cv.text(23, 23, "vel cobalt", BLACK)
    signature(cv, 75, 23, "vc", [WHITE, LCYAN])
    return cv
