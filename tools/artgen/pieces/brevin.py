"""AW-10 "Brevin Logo", Tarnish of Brevin.

The group's name struck in old brass: lit edges, green tarnish in the
hollows, a plaque of the members and the board under it.
"""

import math

from canvas import *
from fonts import BLOCK, SMALL, bitmap, scale, draw_bevel, draw_grad, text_width
from scene import signature, frame_line


def _v_shape(x0, w, h):
    """A V as a polygon: two strokes as thick as the other stems, meeting
    three-quarters down and running on to a tip a couple of pixels wide."""
    mid, stem, tip = x0 + w / 2, 4.2, 1.2
    poly = [(x0, 0), (x0 + stem, 0), (mid, h * 0.72), (x0 + w - stem, 0), (x0 + w, 0),
            (mid + tip, h), (mid - tip, h)]
    out = set()
    for py in range(h):
        for x in range(x0, x0 + w):
            xc, yc, hit = x + 0.5, py + 0.5, False
            for (ax, ay), (bx, by) in zip(poly, poly[1:] + poly[:1]):
                if (ay <= yc < by) or (by <= yc < ay):
                    if xc < ax + (yc - ay) * (bx - ax) / (by - ay):
                        hit = not hit
            if hit:
                out.add((x, py))
    return out


def build():
    cv = Canvas(79, 24)
    r = rng(31)

    cv.center_text(0, "t a r n i s h   p r e s e n t s", DGREY)
    cv.text(24, 0, "t", BROWN)

    word = bitmap(BLOCK, "BREVIN", gap=2)
    big = scale(word, 1.5, 1.6)
    w = max(p[0] for p in big) + 1
    lx = (79 - w) // 2

    hgt = max(p[1] for p in big) + 1
    # The block face's V is a U with a point; this one slants from the
    # top and closes on a narrow tip.
    v0 = math.ceil((text_width(BLOCK, "BRE", gap=2) + 2) * 1.5)
    vw = int(len(BLOCK["V"][0]) * 1.5)
    big = {p for p in big if not v0 <= p[0] < v0 + vw} | _v_shape(v0, vw, hgt)

    def tarnish(x, py):
        # polished high up where the hands go; verdigris gathers in the
        # low inside corners of each stroke, where the polish never reached
        if py / hgt < 0.3:
            return YELLOW
        if (x, py + 2) not in big and (x, py + 1) in big and x % 4 != 1:
            return GREEN
        return BROWN

    draw_bevel(cv, big, lx, 3, WHITE, YELLOW, RED, RED, tarnish,
               shadow=DGREY, soff=(1, 1))
    # white glints on the upper-left corners of the strokes
    for (x, py) in big:
        if (x - 1, py) not in big and (x, py - 1) not in big and r.random() < 0.7:
            cv.px(lx + x, 3 + py, WHITE)

    # rule with a rivet in the middle
    for x in range(4, 75):
        cv.put(x, 12, "▀", BROWN if abs(x - 39) > 12 else YELLOW)
    cv.put(39, 12, "■", WHITE)
    for x in (4, 74):
        cv.put(x, 12, "■", DGREY)

    line = "ansi · fonts · rip · vga · since january 1995"
    cv.center_text(13, line, GREY,
                   colours=[YELLOW if c == "·" else GREY for c in line])

    # the plaque: members on the left, boards on the right
    def box(x0, y0, x1, y1, fg):
        cv.put(x0, y0, "┌", fg)
        cv.put(x1, y0, "┐", fg)
        cv.put(x0, y1, "└", fg)
        cv.put(x1, y1, "┘", fg)
        for x in range(x0 + 1, x1):
            cv.put(x, y0, "─", fg)
            cv.put(x, y1, "─", fg)
        for y in range(y0 + 1, y1):
            cv.put(x0, y, "│", fg)
            cv.put(x1, y, "│", fg)

    box(3, 15, 37, 21, BROWN)
    box(41, 15, 75, 21, BROWN)
    cv.text(5, 15, " members ", YELLOW)
    cv.text(43, 15, " the board ", YELLOW)
    members = [("tarnish", "founder, ansi"), ("wren halloway", "ansi"),
               ("coil", "ansi, fonts"), ("pennywhistle", "ripscrip"),
               ("ashgrove", "ansi")]
    for i, (n, role) in enumerate(members):
        cv.text(5, 16 + i, n, WHITE if i == 0 else GREY)
        cv.text(20, 16 + i, role, DGREY)
    cv.text(43, 16, "pressure drop", WHITE)
    cv.text(66, 16, "whq", BROWN)
    cv.text(43, 17, "(410) 555-0131", GREY)
    cv.text(60, 17, "1 node 14.4", DGREY)
    cv.text(43, 18, "the whole tessik archive", GREY)
    cv.text(43, 19, "skarnweave dist site", GREY)

    cv.text(3, 22, "brevin wants ansi artists who draw their own fonts.", DGREY)
    cv.text(3, 23, "apply on pressure drop, ask for tarnish. no rippers. we check.", DGREY)
    signature(cv, 73, 23, "tsh", [BROWN, YELLOW, WHITE])
    return cv
