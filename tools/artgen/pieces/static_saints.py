"""AW-08 "Static Saints", Ashmonger of Zum.

Three saints in the windows of a chapel, their halos gone to television
snow, their faces still there under it; the title itself is tuned to a
dead channel.
"""

import math

from canvas import *
from fonts import BLOCK, SMALL, bitmap, draw_grad, text_width
from scene import signature, frame_line

H = 40


def snow(r):
    def f(x, y):
        n = r.random()
        return WHITE if n < 0.3 else (GREY if n < 0.6 else (DGREY if n < 0.85 else BLACK))
    return f


def arch_inside(x, py, cx, w, spring, bottom):
    if py > bottom or abs(x + 0.5 - cx) > w:
        return False
    if py >= spring:
        return True
    dy = py + 0.5 - spring
    a = math.hypot(x + 0.5 - (cx - w), dy) <= 2 * w
    b = math.hypot(x + 0.5 - (cx + w), dy) <= 2 * w
    return a and b


def face(cv, cx, cy, veil):
    """A saint's face in leaded glass: a pale oval lit from the left under
    a veil, eyes lowered, the lines of nose and mouth in lead."""
    for py in range(cy - 5, cy + 5):
        for x in range(cx - 4, cx + 5):
            dx, dy = (x + 0.5 - (cx + 0.5)) / 3.7, (py + 0.5 - cy) / 4.6
            if dx * dx + dy * dy > 1.0:
                continue
            if py < cy - 2 or (py < cy + 1 and abs(x - cx) >= 3):
                cv.px(x, py, veil)
            else:
                cv.px(x, py, WHITE if x < cx - 1 else GREY if x < cx + 3 else DGREY)
    for x in (cx - 2, cx - 1, cx + 1, cx + 2):
        cv.px(x, cy - 1, BLACK)                       # lowered lids
    cv.px(cx, cy, DGREY)                              # the nose's line
    cv.px(cx - 1, cy + 2, RED)                        # the mouth
    cv.px(cx, cy + 2, RED)


def build():
    cv = Canvas(79, H)
    r = rng(81)

    # Title: two words, one above the other, full of snow.
    s1 = bitmap(BLOCK, "STATIC", gap=2)
    s2 = bitmap(BLOCK, "SAINTS", gap=2)
    for bm, x0, py0 in ((s1, 4, 2), (s2, 79 - 4 - text_width(BLOCK, "SAINTS", 2), 14)):
        for (x, py) in bm:
            cv.px(x0 + x + 1, py0 + py + 1, BLUE)
        for (x, py) in bm:
            cv.px(x0 + x, py0 + py, snow(r)(x, py) if py % 5 else WHITE)
    # a rolling bar of interference through the title
    for x in range(79):
        if cv.getpx(x, 9) not in (None, 0):
            cv.px(x, 9, LCYAN)
    cv.text(56, 3, "ch. 0 - no signal", DGREY)
    cv.text(4, 8, "a zum window", DGREY)

    # The chapel wall and three windows.
    top, bottom = 26, 70          # pixels: arch apex region and sill
    spring = 46
    centres = [14, 39.5, 65]
    w = 9.5
    for py in range(top - 4, bottom + 4):
        for x in range(79):
            inside = any(arch_inside(x, py, c, w + 1.5, spring, bottom + 1) for c in centres)
            if not inside:
                cv.px(x, py, DGREY if (x * 3 + py) % 7 else GREY)
    glass = [[BLUE, MAGENTA, BLUE, CYAN], [RED, MAGENTA, RED, BROWN], [BLUE, CYAN, GREEN, BLUE]]
    robes = [(LRED, RED), (LBLUE, BLUE), (LGREEN, GREEN)]
    for i, c in enumerate(centres):
        # stone frame, then leaded glass
        for py in range(top - 4, bottom + 3):
            for x in range(int(c - w - 2), int(c + w + 3)):
                if arch_inside(x, py, c, w + 1.5, spring, bottom + 1) and not arch_inside(x, py, c, w, spring, bottom):
                    cv.px(x, py, GREY if x < c else DGREY)
        for py in range(top - 4, bottom + 1):
            for x in range(int(c - w - 1), int(c + w + 2)):
                if not arch_inside(x, py, c, w, spring, bottom):
                    continue
                u, v = (x + py) // 4, (x - py) // 4
                if (x + py) % 4 == 0 or (x - py) % 4 == 0:
                    cv.px(x, py, BLACK)
                else:
                    cv.px(x, py, glass[i][(u * 3 + v * 5) % 4])
        # the saint: robe, hands, head of snow, a ring of snow for a halo
        hx, hy = c, spring - 4
        robe, fold = robes[i]
        cv.ppoly([(hx - 3, hy + 4), (hx + 3, hy + 4), (hx + 6.5, bottom - 1), (hx - 6.5, bottom - 1)],
                 lambda x, y, robe=robe, fold=fold, hx=hx: fold if (int(x - hx) % 3 == 0) else robe)
        cv.ppoly([(hx - 3, hy + 4), (hx + 3, hy + 4), (hx + 1, hy + 8), (hx - 1, hy + 8)], WHITE)
        cv.pfill(int(hx - 1), hy + 13, int(hx), hy + 15, YELLOW)       # folded hands
        cv.pellipse(hx, hy - 3, 7.8, 7.4, lambda x, y: BLACK)
        for py in range(int(hy - 11), int(hy + 5)):
            for x in range(int(hx - 8), int(hx + 9)):
                d = math.hypot(x + 0.5 - hx, (py + 0.5 - (hy - 3)) * 1.05)
                if 5.6 <= d <= 7.4:
                    cv.px(x, py, snow(r)(x, py))          # the halo is static
        face(cv, int(hx), hy - 3, fold)

    # Sill, candles and the credits.
    for x in range(79):
        cv.put(x, bottom // 2 + 1, "▀", GREY if x % 5 else WHITE)
    for x in (3, 8, 27, 33, 46, 52):
        y = bottom // 2 + 2
        cv.put(x, y, "▄", YELLOW)
        cv.put(x, y + 1, "█", WHITE)
        cv.put(x, y + 2, "▀", GREY)
    g = bitmap(SMALL, "ZUM", gap=1)
    draw_grad(cv, g, 14, (H - 3) * 2, [15, 15, 7, 7, 8, 8])
    cv.text(57, H - 2, "static saints", GREY)
    cv.text(57, H - 1, "ashmonger / zum", DGREY)
    signature(cv, 75, H - 1, "ash", [DGREY, GREY, WHITE])
    return cv
