"""OPENER: the issue's title screen, by Gloomrider7.

A comeback screen built out of broken things put back together: the
chrome logo is slabs that cracked apart and were sewn up again with the
group's thread, each sitting a pixel off its neighbour; the rules are
snapped bars laid back end to end; the issue number is split and
stitched; the spool the thread comes from has a cracked rim bound up.
"""

from canvas import *
from fonts import TALL, BLOCK, SMALL, bitmap, draw_grad, text_width

W, H = 79, 24
THREAD, THREAD_DARK = LMAGENTA, MAGENTA


def _zig(base, pattern):
    """A crack's column for each pixel row: a base and a wander."""
    return [base + d for d in pattern]


def _mended(cv, pts, x0, py0, ramp, shadow, cracks, lifts):
    """A bitmap broken along cracks (one column per pixel row each) and
    put back: the slabs between them a pixel up or down from their
    neighbours, every crack sewn shut with a seam of thread."""
    def slab(x, py):
        return sum(1 for c in cracks if x >= c[py])

    seams = {(c[py], py) for c in cracks for py in range(len(c))}
    placed = {}
    for (x, py) in pts:
        c = ramp[min(py, len(ramp) - 1)]
        if (x, py) in seams:
            # bright thread where the chrome is bright, dark where it is
            # dark, so no cell has to hold two bright colours
            c = THREAD if c >= 8 else THREAD_DARK
        placed[(x, py + lifts[slab(x, py)])] = c
    for (x, py) in placed:
        if (x + 1, py + 1) not in placed:
            cv.px(x0 + x + 1, py0 + py + 1, shadow)
    for (x, py), c in placed.items():
        cv.px(x0 + x, py0 + py, c)


def _snapped_rule(cv, y, colour_at, seed, half=LOWER, x0=0, x1=W - 1):
    """A bar snapped into pieces and laid back: a gap at every break, and
    now and then a piece that sits half a row off the others."""
    r = rng(seed)
    x = x0
    while x <= x1:
        n = r.randrange(3, 10)
        ch = half
        if half in (UPPER, LOWER) and r.random() < 0.25:
            ch = UPPER if half == LOWER else LOWER
        for i in range(n):
            if x + i > x1:
                break
            cv.put(x + i, y, ch, colour_at(x + i), BLACK)
        x += n + 1


def _spool(cv, sx, sy):
    """The group's mark: a spool of thread, its top rim cracked and bound
    up with a turn of the thread."""
    rim = [
        "  ▄▄▄ ▄▄▄  ",
        " ▀▀▀▀ ▀▀▀▀ ",
        None, None, None,
        " ▄▄▄▄▄▄▄▄▄ ",
        "  ▀▀▀▀▀▀▀  ",
    ]
    for i, row in enumerate(rim):
        if row is None:
            continue
        for j, ch in enumerate(row):
            if ch != " ":
                cv.put(sx + j, sy + i, ch, BROWN if i in (0, 6) else YELLOW, BLACK)
    # the right half of the cracked rim sits a half row low
    for j in range(6, 9):
        cv.put(sx + j, sy, " ", 7, BLACK)
        cv.put(sx + j, sy + 1, "█", YELLOW, BLACK)
    cv.put(sx + 9, sy + 1, "▄", YELLOW, BLACK)
    cv.put(sx + 5, sy, "▄", THREAD, BLACK)           # bound with thread
    cv.put(sx + 5, sy + 1, "█", THREAD, BLACK)
    # the thread wound on it, turn over turn
    for i in range(3):
        for j in range(2, 9):
            if j == 8:      # the far side of the roll, out of the light
                cv.put(sx + j, sy + 2 + i, UPPER, THREAD_DARK, BLACK)
            else:
                cv.put(sx + j, sy + 2 + i, UPPER, THREAD, THREAD_DARK)


def build():
    cv = Canvas(W, H)

    # Top rule: a snapped bar fading out from the middle, the masthead in it.
    def top_colour(x):
        t = min(1.0, min(x, W - 1 - x) / 30.0)
        return [BLUE, BLUE, CYAN, LCYAN][min(3, int(t * 4))]
    _snapped_rule(cv, 0, top_colour, 5)
    mast = " skarnweave electronic magazine "
    mx = (W - len(mast)) // 2
    cv.fill(mx - 1, 0, mx + len(mast), 0)
    cv.text(mx, 0, mast, WHITE, BLUE)

    # The logo: slabs of chrome sewn back together.
    logo = bitmap(TALL, "SKARNWEAVE", gap=1)
    lx = (W - text_width(TALL, "SKARNWEAVE")) // 2
    chrome = [15, 15, 15, 7, 14, 14, 14, 6, 6, 6, 4, 4]
    wander = [0, 0, 1, 1, 2, 2, 1, 0, -1, -1, 0, 1]
    cracks = [_zig(11, wander), _zig(30, wander[::-1]), _zig(48, wander[4:] + wander[:4]),
              _zig(63, [-d for d in wander])]
    _mended(cv, logo, lx, 6, chrome, DGREY, cracks, [0, 1, 0, 1, 0])

    # Issue number: heavy figures in a fire ramp, split down the middle
    # of each and stitched.
    num = bitmap(BLOCK, "#3", gap=2)
    fire = [11, 11, 11, 3, 9, 9, 9, 1, 1, 1]
    _mended(cv, num, 50, 22, fire, RED,
            [_zig(4, [0, 0, 0, 1, 1, 1, 1, 0, 0, 0]), _zig(16, [0, 0, 0, 0, -1, -1, 0, 0, 0, 0])],
            [0, 0, 0])
    lab = bitmap(SMALL, "ISSUE", gap=1)
    draw_grad(cv, lab, 27, 22, [15, 15, 7, 7, 8, 8])
    cv.text(27, 14, "jan/feb 1995", GREY)
    cv.text(27, 15, "──────── ─────────", DGREY)
    cv.text(27, 16, "art ", DGREY)
    cv.text(31, 16, "·", BLUE)
    cv.text(33, 16, "lit", DGREY)
    cv.text(37, 16, "·", BLUE)
    cv.text(39, 16, "news", DGREY)
    cv.text(44, 16, "·", BLUE)
    cv.text(27, 17, "interviews · reviews", DGREY)

    _spool(cv, 8, 11)
    # the turn that binds its rim runs on up to the first seam in the logo
    seam_foot = lx + cracks[0][-1]
    cv.pline(13, 21, seam_foot, 6 + len(cracks[0]), THREAD_DARK)
    # the loose thread running off the spool toward the number
    for x in range(19, 26):
        cv.put(x, 14, "─", THREAD if x < 23 else THREAD_DARK, BLACK)

    # Tag line between two lengths of snapped rule.
    tag = "threading the dark since 1993"
    _snapped_rule(cv, 19, lambda x: BLUE, 11, "─", 12, 22)
    cv.text(23, 19, "▐", DGREY)
    cv.text(25, 19, tag, LCYAN, colours=[WHITE, LCYAN, LCYAN, CYAN])
    cv.text(25 + len(tag) + 1, 19, "▌", DGREY)
    _snapped_rule(cv, 19, lambda x: BLUE, 12, "─", 25 + len(tag) + 3, 67)

    # Bottom rule, snapped as the top one, and the artist's tag.
    _snapped_rule(cv, 21, lambda x: [LCYAN, CYAN, BLUE, BLUE, DGREY][min(4, int(abs(x - 39) / 39.0 * 5))],
                  9, UPPER)
    cv.text(2, 22, "skarnweave", DGREY)
    cv.text(13, 22, "#3", GREY)
    cv.text(56, 22, "opener by ", DGREY)
    cv.text(66, 22, "gloomrider", GREY)
    cv.text(76, 22, "7", WHITE)
    cv.text(73, 23, "g7!", CYAN)
    return cv
