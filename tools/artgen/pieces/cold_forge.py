"""AW-09 "Cold Forge", Mothlamp of KRY.

A smithy gone cold: frost on the anvil, the hammer laid down, the hearth
burning a last thin blue.  One lamp still lit, and a moth found it.
"""

from canvas import *
from fonts import TALL, SMALL, bitmap, draw_grad, text_width
from scene import signature


def build():
    cv = Canvas(79, 24)
    r = rng(41)

    # Stone wall.
    for y in range(7, 21):
        for x in range(79):
            course = y // 2
            joint = (x + (course % 2) * 4) % 8 == 0
            if joint:
                continue
            if y % 2 == 0:
                cv.put(x, y, "▄", BLUE if r.random() < 0.8 else DGREY, BLACK)
            else:
                cv.put(x, y, "▓" if r.random() < 0.2 else "▒", BLACK, BLUE)

    # Floor: flagstones under frost.
    for y in range(21, 24):
        for x in range(79):
            t = (y - 21) / 2.0
            cv.put(x, y, *ramp_cell([DGREY, BLUE, BLACK], t * 0.8 + r.random() * 0.2))
    for x in range(79):
        cv.put(x, 21, "▀", LCYAN if r.random() < 0.35 else GREY, BLUE)

    # The forge on the right: a hood, a brick hearth, a dying blue fire.
    cv.ppoly([(57, 14), (69, 14), (73, 29), (53, 29)], DGREY)
    cv.ppoly([(58, 14), (60, 14), (56, 29), (54, 29)], GREY)
    for py in range(30, 43):
        for x in range(51, 76):
            brick = ((x + (py // 3) % 2 * 2) % 4 == 0) or py % 3 == 0
            cv.px(x, py, DGREY if brick else RED)
    cv.pfill(56, 33, 70, 40, BLACK)
    for x in range(56, 71):
        cv.px(x, 40, DGREY)
        cv.px(x, 39, GREY if r.random() < 0.5 else DGREY)
        if r.random() < 0.35:
            cv.px(x, 38, DGREY)
    for (x, h) in [(59, 4), (62, 6), (63, 3), (66, 5), (68, 2)]:
        for k in range(h):
            c = LCYAN if k == 0 else (LBLUE if k < h - 1 else BLUE)
            cv.px(x + (k % 2 if h > 3 else 0), 38 - k, c)
    for x in range(51, 76):
        cv.px(x, 30, LCYAN if r.random() < 0.6 else WHITE)  # frost on the ledge

    # The anvil.
    anvil = [(10, 29), (20, 26), (44, 26), (45, 27), (45, 31), (40, 31), (36, 34),
             (36, 37), (41, 40), (42, 42), (17, 42), (18, 40), (23, 37), (23, 34),
             (20, 31), (16, 30)]

    def iron(x, py):
        if py <= 27:
            return WHITE if r.random() < 0.4 else LCYAN
        if py >= 40:
            return DGREY if r.random() < 0.7 else BLACK
        if x < 22 or (23 <= x <= 24 and py > 33) or (18 <= x <= 19 and py > 40):
            return GREY
        return DGREY
    cv.ppoly(anvil, iron)
    # icicles off the face
    for x in list(range(41, 45, 2)) + list(range(13, 20, 2)):
        ln = 1 + r.randrange(3)
        top = 32 if x > 39 else 31
        for k in range(ln):
            cv.px(x, top + k, LCYAN if k < ln - 1 else CYAN)
    # the hammer lying on the face
    cv.pfill(27, 22, 33, 25, GREY)
    cv.pfill(27, 22, 33, 22, WHITE)
    cv.pfill(33, 23, 49, 24, BROWN)
    cv.px(49, 23, YELLOW)
    cv.pfill(26, 23, 26, 24, DGREY)
    # stump under it
    cv.pfill(15, 43, 44, 44, BROWN)
    cv.pfill(15, 43, 44, 43, YELLOW)

    # Lamp on a chain, and the moth.
    for y in range(7, 10):
        cv.put(6, y, "│", GREY)
    cv.put(5, 10, "▄", BROWN)
    cv.put(6, 10, "█", YELLOW)
    cv.put(7, 10, "▄", BROWN)
    cv.put(6, 11, "▀", WHITE)
    for (x, y) in [(4, 11), (8, 11), (5, 12), (7, 12)]:
        cv.put(x, y, "░", BROWN, BLACK)
    cv.put(9, 9, "^", GREY)
    cv.put(8, 8, "·", DGREY)

    # Title.
    word = "COLD FORGE"
    bm = bitmap(TALL, word, gap=1)
    tx = (79 - text_width(TALL, word)) // 2
    draw_grad(cv, bm, tx, 0, [15, 15, 15, 7, 14, 14, 14, 6, 12, 4, 4, 4],
              shadow=BLUE, soff=(1, 1))
    cv.put(tx + 2, 6, "▀", LCYAN)
    cv.put(tx + 36, 6, "▀", LCYAN)

    g = bitmap(SMALL, "KRY", gap=1)
    draw_grad(cv, g, 3, 42, [15, 15, 7, 7, 8, 8])
    cv.text(18, 23, "cold forge by mothlamp", GREY, None)
    signature(cv, 75, 23, "ml", [LCYAN, WHITE])
    return cv
