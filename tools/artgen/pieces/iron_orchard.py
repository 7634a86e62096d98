"""AW-01 "Iron Orchard", Rustgleam of Ozel.

Rows of riveted iron trees running to a rust-coloured sunset; the fruit is
rust, the bark gleams where the last light catches it.
"""

import math

from canvas import *
from fonts import TALL, SMALL, bitmap, draw_grad, text_width
from scene import sky, stars, signature, frame_line

H = 46
HORIZON = 31          # text row of the horizon
HPY = HORIZON * 2     # the same in pixels
VX = 39.5             # vanishing point column


def brush(cv, x0, y0, x1, y1, r0, r1, colour):
    """A tapering stroke from (x0, y0) to (x1, y1); colour(x, y, side)."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy) or 1
    ux, uy = dx / length, dy / length
    steps = int(length * 2) + 1
    for i in range(steps + 1):
        t = i / steps
        cx, cy = x0 + dx * t, y0 + dy * t
        r = r0 + (r1 - r0) * t
        for py in range(int(cy - r - 1), int(cy + r + 2)):
            for px in range(int(cx - r - 1), int(cx + r + 2)):
                ox, oy = px + 0.5 - cx, py + 0.5 - cy
                if ox * ox + oy * oy <= r * r + 0.25:
                    side = (ux * oy - uy * ox) / max(r, 0.5)  # -1 left .. 1 right
                    cv.px(px, py, colour(px, py, side))


def tree(cv, x, base, height, seed, lit=1, fruit=True):
    """One iron tree; lit is the side (-1 left, 1 right) the sun catches."""
    r = rng(seed)
    scale = height / 30.0

    def bark(px, py, side):
        if side * lit > 0.45:
            return WHITE if r.random() < 0.06 and scale > 0.8 else GREY
        if side * lit < -0.5 and r.random() < 0.12:
            return BROWN
        return DGREY if scale > 0.35 else BLACK

    tips = []

    def branch(x0, y0, ang, length, width, depth):
        x1 = x0 + math.sin(ang) * length
        y1 = y0 - math.cos(ang) * length
        brush(cv, x0, y0, x1, y1, width, max(0.45, width * 0.75), bark)
        if depth == 0 or length < 1.5:
            tips.append((x1, y1))
            return
        n = 3 if r.random() < 0.25 else 2
        spread = 0.5 + r.random() * 0.2
        for k in range(n):
            a = ang + spread * (k - (n - 1) / 2) * (1.5 if n == 2 else 1.0)
            a += (r.random() - 0.5) * 0.2
            branch(x1, y1, a, length * (0.66 + r.random() * 0.12),
                   width * 0.6, depth - 1)
        # a rivet where the limb forks
        if width > 1.0:
            cv.px(int(x1), int(y1), WHITE if scale > 0.8 else GREY)

    trunk = height * 0.36
    depth = 5 if scale > 0.9 else (4 if scale > 0.5 else 3)
    branch(x, base, 0.0, trunk, max(0.5, 1.6 * scale), depth)

    # roots bolted to the ground like brackets
    if scale > 0.5:
        for side in (-1, 1):
            brush(cv, x, base - 1, x + side * 3.5 * scale, base + 1.2 * scale,
                  1.0 * scale, 0.45, lambda a, b, s: DGREY)

    if fruit:
        for (tx, ty) in tips:
            if r.random() < 0.22:
                fx, fy = int(tx), int(ty) + 1
                if scale > 0.6:
                    cv.px(fx, fy, DGREY)          # stem
                    cv.pfill(fx - 1, fy + 1, fx, fy + 2, RED)
                    cv.px(fx - (lit < 0), fy + 1, LRED)
                else:
                    cv.px(fx, fy, RED)


def build():
    cv = Canvas(79, H)

    # Sky: night at the top, rust at the horizon.
    sky(cv, 8, HORIZON, [BLACK, BLACK, MAGENTA, RED, BROWN, YELLOW], seed=11, jitter=0.5)
    stars(cv, 8, 16, 34, seed=5)

    # The sun, half sunk, in bands like poured metal.
    for py in range(HPY - 26, HPY):
        for px in range(79):
            dx, dy = (px + 0.5 - VX), (py + 0.5 - HPY) * 1.0
            d = math.hypot(dx, dy)
            if d < 14:
                band = (HPY - py)
                if band % 5 == 0 and py > HPY - 18:
                    continue  # the banded look of a low sun through haze
                c = WHITE if d < 6 else (YELLOW if d < 11 else LRED)
                cv.px(px, py, c)

    # Ground: dark red earth, furrows running to the vanishing point.
    for y in range(HORIZON, H - 4):
        t = (y - HORIZON) / (H - 4 - HORIZON)
        for x in range(79):
            cv.put(x, y, *ramp_cell([BROWN, RED, RED, BLACK], min(1, t * 1.6)))
    for k in range(-9, 10):
        for py in range(HPY, (H - 4) * 2):
            depth = (py - HPY) / ((H - 4) * 2 - HPY)
            x = VX + k * (1 + depth * 9.5)
            c = BROWN if depth < 0.4 else (RED if depth < 0.8 else DGREY)
            if k % 2 == 0:
                cv.px(int(x), py, c)

    # Two rows of trees marching to the horizon, big ones last.
    placements = []
    for i, depth in enumerate([0.2, 0.34, 0.52, 0.75, 1.0]):
        base = HPY + int(depth * depth * 20) + 1
        height = 4 + depth * depth * 36
        for side in (-1, 1):
            off = (4 + depth * 27) * side
            placements.append((depth, VX + off, base, height, i * 2 + (side > 0), -side))
    placements.sort()
    for depth, x, base, height, seed, lit in placements:
        tree(cv, x, base, height, seed * 7 + 3, lit=lit)

    # Fallen fruit on the path.
    r = rng(9)
    for _ in range(14):
        y = r.randrange(HORIZON + 6, H - 5)
        x = int(VX + (r.random() - 0.5) * (y - HORIZON) * 1.4)
        cv.put(x, y, r.choice("▄▄■"), r.choice([RED, BROWN, LRED]))

    # Title.
    title = bitmap(TALL, "IRON ORCHARD", gap=1)
    tw = text_width(TALL, "IRON ORCHARD")
    tx = (79 - tw) // 2
    gleam = [15, 15, 15, 7, 11, 3, 3, 3, 9, 1, 1, 1]
    draw_grad(cv, title, tx, 1, gleam, shadow=RED, soff=(1, 1))
    cv.put(tx + 1, 0, "·", WHITE)
    cv.put(tx + 39, 0, "∙", YELLOW)

    # Footer.
    frame_line(cv, H - 4, [BROWN, RED, RED, DGREY], "▀")
    g = bitmap(SMALL, "OZEL", gap=1)
    draw_grad(cv, g, 2, (H - 3) * 2, [11, 11, 3, 3, 1, 1])
    cv.text(21, H - 2, "iron orchard", GREY)
    cv.text(21, H - 1, "a rustgleam piece for ozel", DGREY)
    cv.text(50, H - 1, "skarnweave #3 review winner", DGREY)
    signature(cv, 76, H - 2, "rg", [LRED, YELLOW])
    return cv
