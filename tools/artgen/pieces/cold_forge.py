"""AW-09 "Cold Forge", Mothlamp of KRY.

A smithy on a winter night, all blues and greys: moonlight through the
window on the left, a frosted anvil too big for one 25-line screen, the
hood and hearth on the right, and one spot of orange where the fire has
not quite gone out.  48 rows: whole in 50-line mode.
"""

from canvas import *
from fonts import TALL, SMALL, bitmap, draw_grad, text_width
import regions
from scene import signature

W, H = 79, 48
FLOOR = 41          # first text row of the floor


def shaded(cv, inside, t, ramp):
    """Fill a shape given by inside(x, py) along a ramp, t(x, y) per cell."""
    regions.fill(cv, lambda x, py: t(x, py // 2) if inside(x, py) else None, ramp)


def in_poly(pts):
    def inside(x, py):
        xc, yc = x + 0.5, py + 0.5
        hit = False
        n = len(pts)
        for i in range(n):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
            if (y0 <= yc < y1) or (y1 <= yc < y0):
                if xc < x0 + (yc - y0) * (x1 - x0) / (y1 - y0):
                    hit = not hit
        return hit
    return inside


def _wall(cv):
    # Dressed stone, lit by the window: the nearer the window, the
    # denser the shade, down to bare dark by the hearth.
    for y in range(9, FLOOR):
        course = (y - 9) // 3
        for x in range(W):
            if (y - 9) % 3 == 2:
                continue                                  # mortar course
            if (x + (course % 2) * 5) % 10 == 0:
                continue                                  # mortar joint
            d = ((x - 11) ** 2 + ((y - 16) * 2.2) ** 2) ** 0.5
            level = 3 if d < 16 else 2 if d < 30 else 1 if d < 46 else 0
            if level:
                cv.shade(x, y, level, BLUE, BLACK)


def _window(cv):
    # An arched window of four panes, snow on the sill and the hills.
    x0, x1, top, bottom = 4, 18, 22, 36               # pixels
    frame = in_poly([(x0 - 1, top + 3), (x0 + 3, top - 2), (x1 - 3, top - 2),
                     (x1 + 1, top + 3), (x1 + 1, bottom + 1), (x0 - 1, bottom + 1)])
    glass = in_poly([(x0, top + 3), (x0 + 3, top - 1), (x1 - 3, top - 1),
                     (x1, top + 3), (x1, bottom), (x0, bottom)])
    for py in range(top - 3, bottom + 2):
        for x in range(x0 - 2, x1 + 2):
            if glass(x, py):
                # the sky outside, bright low down over the snow
                c = LBLUE if py < top + 6 else LCYAN if py < bottom - 4 else WHITE
                if py >= bottom - 4 and x > (x0 + x1) / 2 + (bottom - py) * 1.5:
                    c = LCYAN                              # a drift
                cv.px(x, py, c)
            elif frame(x, py):
                cv.px(x, py, GREY)
    cv.pfill(11, top - 1, 11, bottom, DGREY)               # mullion
    cv.pfill(x0, top + 7, x1, top + 7, DGREY)            # transom
    for (x, py) in [(14, 25), (15, 26), (16, 25), (15, 25), (13, 24), (17, 24)]:
        cv.px(x, py, BLACK)                                # a moth on the glass
    cv.pfill(x0 - 2, bottom + 1, x1 + 2, bottom + 1, WHITE)  # snow on the sill
    cv.pfill(x0 - 2, bottom + 2, x1 + 2, bottom + 2, GREY)


def _tools(cv):
    # Tongs and hammers hung on a rail, the light along their left edges.
    cv.pfill(24, 22, 44, 22, DGREY)
    for (x, ln) in [(26, 10), (29, 12), (40, 9)]:
        cv.pfill(x, 23, x, 23 + ln, GREY)                  # tongs: two legs
        cv.pfill(x + 1, 23, x + 1, 23 + ln, DGREY)
        cv.pfill(x - 1, 23 + ln, x, 24 + ln, GREY)
        cv.pfill(x + 1, 23 + ln, x + 2, 24 + ln, DGREY)
    for (x, ln) in [(33, 8), (36, 10)]:
        cv.pfill(x, 23, x, 23 + ln, DGREY)                 # hammers, heads down
        cv.pfill(x - 1, 23 + ln, x + 1, 25 + ln, GREY)
        cv.pfill(x - 1, 23 + ln, x + 1, 23 + ln, WHITE)
        cv.pfill(x + 1, 24 + ln, x + 1, 25 + ln, DGREY)


def _hearth(cv):
    # Hood and chimney breast of stone, the hearth with its pit.
    hood = in_poly([(60, 16), (73, 16), (79, 50), (53, 50)])
    shaded(cv, hood, lambda x, y: 0.25 + max(0.0, (x - 56) / 24.0) * 0.7,
           [GREY, DGREY, BLACK])
    cv.pfill(53, 50, 78, 51, GREY)                         # the mantel's edge
    cv.pfill(53, 50, 78, 50, WHITE)                        # frost along it
    block = in_poly([(54, 52), (79, 52), (79, 82), (54, 82)])
    shaded(cv, block, lambda x, y: 0.15 + (x - 54) / 25.0 * 0.55, [GREY, DGREY, BLACK])
    for py in (59, 67, 75):
        for x in range(54, 79):
            cv.px(x, py, BLACK)                            # stone courses
    pit = in_poly([(57, 60), (75, 60), (75, 75), (57, 75)])
    for py in range(60, 76):
        for x in range(57, 76):
            if pit(x, py):
                cv.px(x, py, BLACK)
    for x in range(57, 76):                                # cold ash in the pit
        cv.px(x, 74, DGREY)
        cv.px(x, 75, GREY if x % 3 else DGREY)
    cv.pfill(59, 73, 72, 73, DGREY)
    # the one spot of orange: the last coals
    for (x, py, c) in [(64, 72, BROWN), (65, 72, YELLOW), (66, 72, YELLOW), (67, 72, BROWN),
                       (63, 73, BROWN), (64, 73, YELLOW), (65, 73, WHITE), (66, 73, YELLOW),
                       (67, 73, YELLOW), (68, 73, BROWN), (62, 74, BROWN), (63, 74, BROWN),
                       (64, 74, BROWN), (67, 74, BROWN), (68, 74, BROWN), (65, 71, BROWN)]:
        cv.px(x, py, c)
    cv.pfill(54, 82, 78, 82, WHITE)                        # frost on the hearth step


# The anvil, in pixels: horn to the left, heel to the right, on its block.
ANVIL = [(3, 41), (8, 40.5), (14, 40), (50, 40), (50, 47), (45, 47), (41, 51),
         (40, 57), (43, 61), (48, 64), (48, 68), (38, 68), (36, 65), (30, 65),
         (28, 68), (17, 68), (17, 64), (22, 61), (25, 57), (24, 51), (20, 48),
         (13, 45), (7, 43)]
BLOCK = [(19, 68), (46, 68), (47, 88), (18, 88)]


def _anvil(cv):
    body = in_poly(ANVIL)
    spans = {}
    for y in range(H):
        xs = [x for x in range(W) if body(x, 2 * y) or body(x, 2 * y + 1)]
        if xs:
            spans[y] = (min(xs), max(xs))

    # lit from the window at the upper left: the flat side darkens from
    # the face down to the feet, the edge toward the light catches it and
    # the far edge turns away into shadow
    def t(x, y):
        left, right = spans[y]
        tone = 0.3 + (y - 20) / 14.0 * 0.3
        if x - left < 2:
            tone -= 0.18
        if right - x < 4:
            tone += 0.12 * (4 - (right - x))
        return tone
    shaded(cv, body, t, [WHITE, GREY, DGREY, BLACK])
    cv.pfill(8, 40, 50, 40, WHITE)                         # the frosted face
    cv.pfill(14, 41, 50, 41, LCYAN)
    cv.pfill(4, 41, 13, 41, GREY)
    for (x, ln) in [(9, 2), (13, 3), (17, 2), (21, 3), (43, 3), (46, 4), (49, 2)]:
        top = 47 if x > 40 else 48 if x > 19 else 45 if x > 11 else 44
        for k in range(ln):
            cv.px(x, top + k, LCYAN if k < ln - 1 else CYAN)   # icicles
    cv.pfill(43, 40, 45, 40, DGREY)                        # the hardy hole
    cv.pfill(39, 40, 39, 40, DGREY)                        # the pritchel hole
    cv.pfill(30, 65, 36, 65, BLACK)                        # the arch between the feet
    block = in_poly(BLOCK)
    shaded(cv, block, lambda x, y: 0.35 + (x - 18) / 27.0 * 0.65, [GREY, DGREY, BLACK])
    for py in (75, 83):
        cv.pfill(19, py, 46, py, BLACK)                    # bands round the block
    cv.pfill(18, 69, 47, 69, WHITE)


def _floor(cv):
    # Flagstones, and the window's light lying across them.
    for y in range(FLOOR, H):
        for x in range(W):
            cv.put(x, y, " ", 7, BLACK)
    for y in range(FLOOR, H - 1):
        d = y - FLOOR
        left, right = 3 + d * 3, 20 + d * 5
        for x in range(left, right + 1):
            edge = min(x - left, right - x)
            cv.shade(x, y, 1 if edge < 3 or d > 3 else 2, BLUE, BLACK)
    for y in (FLOOR + 1, FLOOR + 4):
        for x in range(W):
            cell = cv.get(x, y)
            cv.put(x, y, "─", DGREY, cell[2] if not isinstance(cell, PX) else BLACK)


def build():
    cv = Canvas(W, H)
    _wall(cv)
    _window(cv)
    _tools(cv)
    _floor(cv)
    _hearth(cv)
    _anvil(cv)

    word = "COLD FORGE"
    bm = bitmap(TALL, word, gap=1)
    tx = (W - text_width(TALL, word)) // 2
    draw_grad(cv, bm, tx, 2, [WHITE, WHITE, WHITE, GREY, LCYAN, LCYAN, LCYAN, CYAN,
                              LBLUE, BLUE, BLUE, BLUE], shadow=DGREY, soff=(1, 1))
    # icicles hanging off the letters
    for (dx, ln) in [(1, 3), (4, 2), (12, 4), (19, 2), (26, 3), (38, 3), (47, 2),
                     (55, 4), (61, 2)]:
        x = tx + dx
        low = max((py for (px, py) in bm if px == dx), default=None)
        if low is None:
            continue
        for k in range(ln):
            cv.px(x, 2 + low + 1 + k, LCYAN if k < ln - 1 else CYAN)
    cv.center_text(8, "k r y   ·   j a n u a r y   1 9 9 5", DGREY)

    g = bitmap(SMALL, "KRY", gap=1)
    draw_grad(cv, g, 3, 2 * (H - 3) + 1, [WHITE, WHITE, GREY, GREY, DGREY, DGREY])
    cv.text(50, H - 1, "cold forge  mothlamp / kry", GREY)
    signature(cv, 77, H - 1, "ml", [LCYAN, WHITE])
    return cv
