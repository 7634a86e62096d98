"""AW-11 "Last Broadcast", Kestrel Nine of Tessik.

The hill transmitter sends its last rings into the dusk; below, the set
in the front room shows the bars one final time before the snow.
"""

import math

from canvas import *
from fonts import TALL, SMALL, bitmap, draw_grad, text_width
from scene import sky, stars, signature

H = 46
HILL = 29          # text row of the hill's foot


def build():
    cv = Canvas(79, H)

    # Dusk sky behind the hill.
    sky(cv, 0, HILL, [BLACK, BLACK, BLUE, MAGENTA, RED, BROWN], seed=92, jitter=0.5)
    stars(cv, 0, 12, 30, seed=93)

    # The hill.
    for x in range(79):
        top = HILL * 2 - 3 - 9 * math.exp(-((x - 70) / 16.0) ** 2) - 2 * math.sin(x * 0.2)
        for py in range(int(top), HILL * 2 + 2):
            cv.px(x, py, BLACK)

    # Lattice mast on the summit.
    bx, base, tip = 70, HILL * 2 - 12, 12
    for py in range(tip, base + 1):
        t = (py - tip) / (base - tip)
        half = 0.5 + t * 4.5
        cv.px(int(bx - half), py, DGREY)
        cv.px(int(bx + half), py, DGREY)
        # cross bracing
        k = (py - tip) % 6
        off = half * (1 - k / 3.0) if k <= 3 else half * ((k - 3) / 3.0 * 2 - 1)
        cv.px(int(bx + off), py, GREY if t < 0.5 else DGREY)
        cv.px(int(bx - off), py, GREY if t < 0.5 else DGREY)
    for py in range(tip - 4, tip):
        cv.px(bx, py, GREY)
    cv.px(bx, tip - 5, LRED)
    cv.px(bx, 30, RED)
    # rings of signal, fading and breaking into longer gaps as they go
    ring_cols = [WHITE, LCYAN, CYAN, LBLUE]
    for i, rad in enumerate([4, 8, 13, 19]):
        for a in range(0, 360, 2):
            rr = math.radians(a)
            x = bx + math.cos(rr) * rad
            y = tip - 5 - math.sin(rr) * rad * 0.9
            if y > tip + 6 + i * 2:
                continue
            if i and (a // 12) % (i + 2) == 0:
                continue
            cv.px(int(round(x)), int(round(y)), ring_cols[i])

    # Title over the sky.
    w1 = bitmap(TALL, "LAST", gap=1)
    w2 = bitmap(TALL, "BROADCAST", gap=1)
    dusk = [15, 15, 11, 11, 11, 3, 9, 9, 9, 1, 1, 1]
    for bm, x0, py0 in ((w1, 3, 2), (w2, 3, 16)):
        for (x, py) in bm:
            for dx in (-1, 0, 1, 2):
                for dy in (-1, 0, 1, 2):
                    cv.px(x0 + x + dx, py0 + py + dy, BLACK)
    for bm, x0, py0 in ((w1, 3, 2), (w2, 3, 16)):
        draw_grad(cv, bm, x0, py0, dusk, shadow=DGREY, soff=(1, 1))
    cv.text(4, 15, "tessik", GREY)
    cv.text(11, 15, "/", GREY)
    cv.text(13, 15, "kestrel nine", WHITE)

    # The front room.
    room = HILL + 1
    for y in range(room, H):
        for x in range(79):
            cv.put(x, y, "▒" if (x // 2 + y) % 5 == 0 else " ", BLUE, BLACK)
    for x in range(79):
        cv.put(x, room, "▀", BROWN, BLACK)       # window sill
    # a table
    for x in range(8, 46):
        cv.put(x, 43, "▀", YELLOW if x < 12 else BROWN, BLACK)
    for y in (44, 45):
        cv.put(10, y, "█", BROWN)
        cv.put(43, y, "█", BROWN)
    # the set: wooden cabinet, grey screen, knobs
    tx0, ty0, tx1, ty1 = 11, 33, 42, 42
    for y in range(ty0, ty1 + 1):
        for x in range(tx0, tx1 + 1):
            cv.put(x, y, "▓" if (x + y) % 9 else "▒", BROWN, BLACK)
    for x in range(tx0, tx1 + 1):
        cv.put(x, ty0, "▀", YELLOW, BROWN)
    # test card bars on the screen
    bars = [WHITE, YELLOW, LCYAN, LGREEN, LMAGENTA, LRED, LBLUE]
    sx0, sx1, sy0, sy1 = tx0 + 2, tx1 - 8, ty0 + 1, ty1 - 1
    for y in range(sy0, sy1 + 1):
        for x in range(sx0, sx1 + 1):
            i = (x - sx0) * len(bars) // (sx1 - sx0 + 1)
            if y == sy1:
                cv.put(x, y, "▀", [BLUE, BLACK, MAGENTA, BLACK, CYAN, BLACK, GREY][i], BLACK)
            else:
                cv.put(x, y, FULL, bars[i])
    cv.put(sx0, sy0, "▄", bars[0], BROWN)
    cv.put(sx1, sy0, "▄", bars[-1], BROWN)
    cv.text(sx0 + 5, sy0 + 3, " OFF AIR ", WHITE, BLACK)
    # knobs and speaker grille
    for y in (ty0 + 2, ty0 + 4):
        cv.put(tx1 - 3, y, "■", GREY, BROWN)
    for y in range(ty0 + 6, ty1):
        cv.text(tx1 - 5, y, "═══", BLACK, BROWN)
    # rabbit ears
    cv.put(24, 32, "\\", GREY)
    cv.put(23, 31, "\\", GREY)
    cv.put(28, 32, "/", GREY)
    cv.put(29, 31, "/", GREY)
    cv.put(26, 32, "▄", DGREY)
    # the clock on the wall
    cv.text(56, 34, "┌──────┐", DGREY)
    cv.text(56, 35, "│", DGREY)
    cv.text(57, 35, "00:00", LRED, BLACK)
    cv.text(63, 35, "│", DGREY)
    cv.text(56, 36, "└──────┘", DGREY)
    lines = [
        ("this is tessik,", GREY),
        ("closing down.", GREY),
        ("thank you for", DGREY),
        ("watching.", DGREY),
    ]
    # the sign-off corner is cleared of wallpaper, so no pattern shows
    # between the words or inside the letters
    cv.fill(51, 38, 78, H - 1)
    for i, (l, c) in enumerate(lines):
        cv.text(52, 38 + i, l, c)
    g = bitmap(SMALL, "TESSIK", gap=1)
    draw_grad(cv, g, 52, (H - 4) * 2, [15, 15, 11, 11, 3, 3])
    cv.text(52, H - 1, "last broadcast", DGREY)
    signature(cv, 75, H - 1, "k9", [LCYAN, WHITE])
    return cv
