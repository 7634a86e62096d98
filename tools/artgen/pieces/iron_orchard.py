"""AW-01 "Iron Orchard", Rustgleam of Ozel.

A scrapyard at dusk: old car bodies stood on end in rows like an
orchard, under a dark red sky just after the sun has gone down behind
the yard.  Each body is brown and orange, lit from the glow on the left,
with one line of snow along its top; black is left between them so the
orange can glow.  The group's name is rusted into the fence at the foot.
"""

import math

from canvas import *
from fonts import BLOCK, bitmap, draw_logo, scale, text_width
import regions
from credits import credit_row

H = 96
HORIZON = 60          # text row where the yard's ground starts
HPY = HORIZON * 2
VX = 39.5             # the far end of the lane, where the glow is
FENCE_TOP = 174       # pixel row of the fence's top edge
FENCE_BOTTOM = 187

NEAR = [YELLOW, BROWN, BROWN, BROWN, RED, BLACK]
MIDDLE = [BROWN, BROWN, RED, BLACK]
FAR = [BROWN, RED, RED, BLACK]
FARTHEST = [RED, RED, BLACK]


def profile(v):
    """Where the body starts across its width, at height v (0 top .. 1
    bottom): boot, rear window, roof, windscreen, bonnet."""
    stops = [(0.0, 0.24), (0.15, 0.24), (0.23, 0.0), (0.5, 0.0), (0.63, 0.27), (1.0, 0.3)]
    for (v0, e0), (v1, e1) in zip(stops, stops[1:]):
        if v <= v1:
            return e0 + (e1 - e0) * (v - v0) / (v1 - v0)
    return stops[-1][1]


ARCHES = (0.2, 0.8)


def car_on_end(x, base, w, h, flip=False, holes=()):
    """The shape of a car body stood on its nose: its left edge is the
    roof line, its right edge the sills with the two wheel arches cut out,
    the side windows open.  Shading runs from the lit left edge of every
    cross-section to black on the right."""
    top = base - h

    def shape(px, py):
        v = (py + 0.5 - top) / h
        if v < 0 or v >= 1:
            return None
        u = (px + 0.5 - x) / w
        if u < 0 or u >= 1:
            return None
        uu = 1 - u if flip else u
        e = profile(v)
        # the bumper ends are rounded
        if (v < 0.03 or v > 0.975) and (uu < e + 0.08 or uu > 0.9):
            return None
        if uu < e:
            return None
        for vc in ARCHES:
            dx, dy = (uu - 1.0) * w, (v - vc) * h
            if dx * dx + dy * dy < (0.3 * w) ** 2:
                return None
        for (a, b) in ((0.25, 0.36), (0.385, 0.5)):
            if a <= v <= b and e + 0.1 <= uu <= 0.52:
                return None
        for (hu, hv, hr) in holes:
            dx, dy = (uu - hu) * w, (v - hv) * h
            if dx * dx + dy * dy < hr * hr:
                return None
        # light from the left of the picture, whichever way the body faces
        left = 0.0 if flip else e
        right = 1 - e if flip else 1.0
        t = 0.04 + 0.96 * (u - left) / max(right - left, 0.05)
        # the bumper and the door shut lines read as darker lines
        if v < 0.035 or abs(v - 0.515) < 0.009 or abs(v - 0.37) < 0.006:
            t += 0.3
        return min(1.0, t)

    return shape, (int(x) - 1, int(x + w) + 1, top - 1, base + 1)


def wheel(cv, x, base, w, h, flip, which):
    """A tyre still on its hub in one of the arches, the hub catching the
    light on its left."""
    cx = x + (0.1 if flip else 0.9) * w
    cy = base - h + ARCHES[which] * h
    r = 0.25 * w
    for py in range(int(cy - r) - 2, int(cy + r) + 3):
        for px in range(int(cx - r) - 2, int(cx + r) + 3):
            d = math.hypot(px + 0.5 - cx, py + 0.5 - cy)
            if d < r * 0.38:
                cv.px(px, py, GREY if px + 0.5 < cx - r * 0.1 else DGREY)
            elif d < r * 0.55:
                cv.px(px, py, BLACK)
            elif d < r:
                cv.px(px, py, DGREY if (px + 0.5 < cx - r * 0.3) else BLACK)


def snow_on(cv, shape, bounds, colour=GREY):
    """One line of snow: the top pixel of every column of the shape."""
    x0, x1, py0, py1 = bounds
    for x in range(max(0, x0), min(cv.w, x1 + 1)):
        for py in range(max(0, py0), py1 + 1):
            if shape(x, py) is not None:
                cv.px(x, py, colour)
                break


def place(cv, shape, bounds, ramp, snow=GREY):
    x0, x1, py0, py1 = bounds
    regions.outline(cv, shape, BLACK, x0, x1, py0, py1)
    regions.fill(cv, shape, ramp, x0, x1, py0, py1)
    if snow is not None:
        snow_on(cv, shape, bounds, snow)


def sky(cv):
    """Black overhead to a dark red over the yard; the last of the glow
    sits low behind the far end of the lane, so the shade bands bow up
    around it, """
    ramp = [BLACK, BLACK, RED, RED, BROWN, YELLOW]
    for y in range(0, HORIZON):
        for x in range(cv.w):
            d = math.hypot((x + 0.5 - VX) / 4.0, (y + 0.5 - HORIZON))
            t = max(0.0, 1.0 - d / 46.0) ** 1.5
            cv.put(x, y, *ramp_cell(ramp, t))
    # a few early stars in the black
    for (x, y, ch, c) in [(3, 1, "·", DGREY), (71, 2, "∙", GREY), (48, 19, "·", DGREY),
                          (66, 16, "·", GREY), (12, 21, "·", DGREY), (76, 22, "·", DGREY),
                          (33, 20, "∙", DGREY), (58, 25, "·", DGREY)]:
        if cv.get(x, y)[2] == 0 and cv.get(x, y)[0] == " ":
            cv.put(x, y, ch, c, 0)


def crane(cv):
    """The yard's magnet crane, black against the red: a lattice mast,
    the jib out over the rows, the magnet hanging on its cable."""
    mx0, mx1, top, foot = 64, 69, 78, HPY + 14
    for py in range(top, foot):
        cv.px(mx0, py, BLACK)
        cv.px(mx1, py, BLACK)
    for py in range(top, foot - 5, 10):
        cv.pline(mx0, py, mx1, py + 5, BLACK)
        cv.pline(mx1, py + 5, mx0, py + 10, BLACK)
    # jib and counter-jib: two chords with a zigzag between, ties from
    # the peak over the mast, the counterweight, the cab
    y_top, y_bot = top - 4, top - 1
    for x in range(16, 79):
        cv.px(x, y_bot, BLACK)
        cv.px(x, y_top, BLACK)
        if x % 3 == 1:
            cv.px(x, y_top + 1, BLACK)
            cv.px(x, y_top + 2, BLACK)
    cv.pline(66, top - 14, 20, y_top, BLACK)
    cv.pline(67, top - 14, 77, y_top, BLACK)
    cv.pline(mx0 + 1, top - 14, mx0 + 1, y_bot, BLACK)
    cv.pline(mx1 - 1, top - 14, mx1 - 1, y_bot, BLACK)
    cv.pfill(71, y_bot + 1, 77, y_bot + 6, BLACK)
    cv.pfill(58, y_bot + 1, 63, y_bot + 5, BLACK)
    # cable and magnet
    cv.pline(27, y_bot + 1, 27, top + 22, BLACK)
    cv.pfill(23, top + 23, 31, top + 26, BLACK)
    cv.pline(22, top + 27, 32, top + 27, BLACK)


def logo(cv):
    """IRON ORCHARD in heated block letters, snow on their tops."""
    word1 = scale(bitmap(BLOCK, "IRON", gap=2), 1, 1.6)
    word2 = scale(bitmap(BLOCK, "ORCHARD", gap=1), 1, 1.6)
    rows = [0.0, 0.12, 0.28, 0.45, 0.62, 0.78, 0.9, 1.0]
    x1 = 6
    x2 = 79 - text_width(BLOCK, "ORCHARD") - 5
    for pts, x0, y0 in ((word1, x1, 2), (word2, x2, 10)):
        regions.drop_shadow(cv, pts, x0, y0, RED)
        draw_logo(cv, pts, x0, y0, [YELLOW, YELLOW, BROWN, BROWN, BROWN], rowmap=rows)
        tops = {}
        for (x, py) in pts:
            if (x, py - 1) not in pts:
                tops.setdefault(x, []).append(py)
        for x, pys in tops.items():
            for py in pys:
                if py == min(pys) or py < 4:
                    cv.px(x0 + x, y0 * 2 + py, WHITE if (x * 7) % 11 else GREY)
    cv.text(x1 + text_width(BLOCK, "IRON", gap=2) + 4, 6, "a rustgleam", BROWN)
    cv.text(x1 + text_width(BLOCK, "IRON", gap=2) + 4, 7, "piece for ozel", RED)


def yard(cv):
    """Rows of bodies across the yard, smaller toward the glow, set apart
    so the rows behind show through the black between them."""
    r = rng(17)
    rows = [
        # base, height, width, spacing, offset, ramp
        (HPY + 3, 9, 3, 7, 2, FARTHEST),
        (HPY + 18, 24, 6, 14, 6, FAR),
        (HPY + 40, 40, 11, 21, 9, MIDDLE),
        (FENCE_TOP + 8, 60, 15, 27, 3, NEAR),
    ]
    for n, (base, h, w, spacing, off, ramp) in enumerate(rows):
        for k, x in enumerate(range(off, 79 - w // 3, spacing)):
            hh = int(h * (0.9 + r.random() * 0.2))
            flip = (k + n) % 2 == 1
            holes = ((0.62 + r.random() * 0.2, 0.6 + r.random() * 0.3, 0.08 * w),) if w > 8 else ()
            shape, b = car_on_end(x, base, w, hh, flip=flip, holes=holes)
            place(cv, shape, (b[0], b[1], b[2], min(b[3], FENCE_BOTTOM)), ramp)
            if w > 4:
                for which in (0, 1):
                    if (k * 3 + which + n) % 5 != 0:
                        wheel(cv, x, base, w, hh, flip, which)


def fence(cv):
    """Corrugated sheets on posts, the ribs lit from the left; OZEL is
    rust-stained into the sheets on the right."""
    name = bitmap(BLOCK, "OZEL", gap=2)
    nx, npy = 41, FENCE_TOP + 2
    y0, y1 = FENCE_TOP // 2, FENCE_BOTTOM // 2
    for y in range(y0, y1 + 1):
        for x in range(cv.w):
            if x % 13 == 0:
                cv.put(x, y, FULL, BROWN, 0)
                continue
            rib = "▒▒░ "[x % 4]
            stained = any((x - nx, 2 * y + k - npy) in name for k in (0, 1))
            if rib == " ":
                cv.put(x, y, " ", 7, 0)
            else:
                cv.put(x, y, rib, RED if stained else DGREY, BROWN if stained and rib == "▓" else 0)
    for x in range(cv.w):
        cv.put(x, y0 - 1, LOWER, GREY, 0)


def build():
    cv = Canvas(79, H)
    sky(cv)
    logo(cv)
    crane(cv)
    yard(cv)
    fence(cv)
    credit_row(cv, H - 2, [(2, "iron orchard", GREY), (15, "rustgleam / ozel", BROWN),
                           (48, "skarnweave #3 review winner", DGREY)], "rg", (LRED, YELLOW))
    return cv
