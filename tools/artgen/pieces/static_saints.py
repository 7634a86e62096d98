"""AW-08 "Static Saints", Ashmonger of Zum.

Three saints in the windows of a chapel, their halos gone to television
snow, their faces still there under it; the title itself is tuned to a
dead channel.
"""

import math

from canvas import *
from fonts import BLOCK, SMALL, bitmap, draw_grad, scale, text_width
import regions
from scene import signature

H = 40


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


def noise_cell(r, pane):
    """One cell of the dead channel over coloured glass: dense shade in the
    greys of television snow, the pane's colour showing through."""
    n = r.random()
    ch = "▓" if n < 0.4 else ("▒" if n < 0.78 else ("░" if n < 0.95 else FULL))
    m = r.random()
    fg = WHITE if m < 0.22 else (GREY if m < 0.62 else DGREY)
    bg = pane if r.random() < 0.55 else BLACK
    if ch == FULL:
        bg = BLACK
    return ch, fg, bg


def robe_shape(hx, top, bottom, lean):
    """A standing saint's robe widening to the hem; t follows the light
    from the upper left and the folds running down it."""
    def shape(x, py):
        if not top <= py <= bottom:
            return None
        f = (py - top) / (bottom - top)
        half = 3.0 + 3.8 * f
        dx = x + 0.5 - (hx + lean * f)
        if abs(dx) > half:
            return None
        across = (dx + half) / (2 * half)
        fold = 0.5 + 0.5 * math.sin(dx * 2.1 + 0.6 + py * 0.08)
        return max(0.0, min(1.0, 0.08 + 0.5 * across + 0.3 * fold * (0.3 + f)))
    return shape


def build():
    cv = Canvas(79, H)
    r = rng(81)

    # Title: two words, one above the other, on scan lines, a roll bar of
    # interference through the first.
    s1 = bitmap(BLOCK, "STATIC", gap=2)
    s2 = bitmap(BLOCK, "SAINTS", gap=2)
    lines = [WHITE, GREY, WHITE, GREY, LCYAN, CYAN, WHITE, GREY, GREY, DGREY]
    for bm, x0, py0 in ((s1, 4, 2), (s2, 79 - 4 - text_width(BLOCK, "SAINTS", 2), 14)):
        draw_grad(cv, bm, x0, py0, lines, shadow=BLUE, soff=(1, 1))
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
    robes = [[LRED, RED, RED, BLACK], [LBLUE, BLUE, BLUE, BLACK], [LGREEN, GREEN, GREEN, BLACK]]
    for i, c in enumerate(centres):
        # stone frame
        for py in range(top - 4, bottom + 3):
            for x in range(int(c - w - 2), int(c + w + 3)):
                if arch_inside(x, py, c, w + 1.5, spring, bottom + 1) and not arch_inside(x, py, c, w, spring, bottom):
                    cv.px(x, py, GREY if x < c else DGREY)
        # the glass gone to snow: whole cells of dense noise, the panes'
        # colours under it, the lead between the panes still there
        for y in range((top - 4) // 2, bottom // 2 + 1):
            for x in range(int(c - w - 1), int(c + w + 2)):
                a, b = (arch_inside(x, 2 * y + k, c, w, spring, bottom) for k in (0, 1))
                if not (a or b):
                    continue
                u, v = (x + 2 * y) // 4, (x - 2 * y) // 4
                pane = glass[i][(u * 3 + v * 5) % 4]
                if a and b:
                    if (x + 2 * y) % 8 == 0 or (x - 2 * y) % 8 == 0:
                        cv.put(x, y, "▒", DGREY, BLACK)
                    else:
                        cv.put(x, y, *noise_cell(r, pane))
                else:
                    cv.px(x, 2 * y + (0 if a else 1), DGREY)
        # the saint: robe in dense shade, head and halo
        hx, hy = c, spring - 4
        robe = robe_shape(hx, hy + 4, bottom - 1, 0.0)
        regions.outline(cv, robe, BLACK, int(hx - 9), int(hx + 9), hy + 3, bottom)
        regions.fill(cv, robe, robes[i], int(hx - 9), int(hx + 9), hy + 4, bottom - 1)
        # no flat colour in the robe: a solid cell becomes the densest
        # shade of its colour over the darker one
        for y in range((hy + 4) // 2, bottom // 2):
            for x in range(int(hx - 9), int(hx + 10)):
                if robe(x, 2 * y) is None or robe(x, 2 * y + 1) is None:
                    continue
                ch, fg, bg = cv.shown(x, y)
                if ch == FULL:
                    cv.put(x, y, "▓", fg, DARKER[fg] if fg >= 8 else BLACK)
                elif ch == " " and bg != BLACK:
                    cv.put(x, y, "▓", bg, BLACK)
        cv.ppoly([(hx - 3, hy + 4), (hx + 3, hy + 4), (hx + 1, hy + 8), (hx - 1, hy + 8)], WHITE)
        cv.pfill(int(hx - 1), hy + 13, int(hx), hy + 15, YELLOW)       # folded hands
        # the halo: a ring of brighter snow held in a ring of lead
        for py in range(int(hy - 11), int(hy + 5)):
            for x in range(int(hx - 10), int(hx + 11)):
                d = math.hypot(x + 0.5 - hx, (py + 0.5 - (hy - 3)) * 1.05)
                if d < 5.2 or 6.8 < d <= 7.5:
                    cv.px(x, py, BLACK)
                elif d <= 6.8:
                    n = r.random()
                    cv.px(x, py, WHITE if n < 0.5 else (LCYAN if n < 0.7 else GREY))
        face(cv, int(hx), hy - 3, robes[i][1])

    # Sill, candles at the ends and the group's name between.
    for x in range(79):
        cv.put(x, bottom // 2 + 1, "▀", GREY if x % 5 else WHITE)
    for x in (3, 8, 46, 52):
        y = bottom // 2 + 2
        cv.put(x, y, "▄", YELLOW)
        cv.put(x, y + 1, "█", WHITE)
        cv.put(x, y + 2, "▀", GREY)
    g = scale(bitmap(SMALL, "ZUM", gap=1), 2, 1)
    draw_grad(cv, g, 15, (H - 3) * 2, [WHITE, WHITE, LCYAN, LCYAN, CYAN, CYAN])
    cv.text(57, H - 2, "static saints", GREY)
    cv.text(57, H - 1, "ashmonger / zum", DGREY)
    signature(cv, 75, H - 1, "ash", [DGREY, GREY, WHITE])
    return cv
