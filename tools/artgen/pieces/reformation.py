"""AW-12 "Reformation", Glasswick of Vorne.

The group's name as a pane of glass that broke and has been put back
together: the mend lines still show and the last shard sits a pixel low,
not quite home yet; a candle is lit under it.
"""

from canvas import *
from fonts import BLOCK, SMALL, bitmap, scale, draw_grad, text_width
from scene import signature


def build():
    cv = Canvas(79, 24)

    word = scale(bitmap(BLOCK, "VORNE", gap=2), 1.5, 1.6)
    w = max(p[0] for p in word) + 1
    h = max(p[1] for p in word) + 1
    lx, ly = (79 - w) // 2, 4

    glass = [15, 15, 15, 7, 14, 14, 14, 6, 6, 6, 6, 12, 12, 12, 12, 4]
    draw_grad(cv, word, lx, ly, glass, shadow=BLUE, soff=(1, 1))
    # light caught in the pane: two diagonal streaks
    for (x, y) in word:
        if (x - y) % 41 in (0, 1, 4):
            cv.px(lx + x, ly + y, WHITE)
    # the cracks it was mended along, dark hairlines; the right-hand shard
    # still sits a pixel low, not quite home yet
    cracks = [((12, 0), (22, h)), ((40, h), (47, 0)), ((58, 0), (66, h))]
    for (a, b) in cracks:
        steps = 40
        for i in range(steps + 1):
            t = i / steps
            x = a[0] + (b[0] - a[0]) * t + (1 if (i // 5) % 2 else 0)
            y = a[1] + (b[1] - a[1]) * t
            p = (int(x), int(y))
            if p in word:
                cv.px(lx + p[0], ly + p[1], BLACK)
    for (x, y) in word:
        if x > 66 + (y * 8) // h:
            cv.px(lx + x, ly + y + 1, glass[min(y, 15)])
        if x > 66 + (y * 8) // h and (x, y - 1) not in word:
            cv.px(lx + x, ly + y, BLACK)

    # The candle under it, lit: glass and a wick.
    cx = 39
    cv.put(cx, 17, "▄", YELLOW)
    for y in (18, 19, 20):
        cv.put(cx - 1, y, "▐", WHITE)
        cv.put(cx, y, "█", WHITE)
        cv.put(cx + 1, y, "▌", GREY)
    for x in range(cx - 3, cx + 4):
        cv.put(x, 21, "▀", DGREY)
    for (x, y) in [(cx - 1, 16), (cx + 1, 16), (cx - 2, 17), (cx + 2, 17)]:
        cv.put(x, y, "·", BROWN)

    left = ["vorne returns.", "the winter '95 line-up:", "glasswick  penlow  auger",
            "seaborne  brassmoth"]
    for i, l in enumerate(left):
        cv.text(2, 17 + i, l, WHITE if i == 0 else (GREY if i == 1 else CYAN))
    right = ["two years dark, one", "week of letters, and", "the pane is whole",
             "again. welcome back."]
    for i, l in enumerate(right):
        cv.text(56, 17 + i, l, GREY if i < 3 else WHITE)
    t = bitmap(SMALL, "REFORMATION", gap=2)
    draw_grad(cv, t, (79 - text_width(SMALL, "REFORMATION", 2)) // 2, 23,
              [15, 15, 7, 7, 12, 12])
    cv.text(2, 23, "reformation", LCYAN)
    cv.text(14, 23, "glasswick for vorne", DGREY)
    signature(cv, 75, 23, "gw", [LCYAN, WHITE])
    cv.text(2, 1, "v o r n e", DGREY)
    cv.text(66, 1, "est. 1992", DGREY)
    return cv
