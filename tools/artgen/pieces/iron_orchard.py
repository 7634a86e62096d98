"""AW-01 "Iron Orchard", Rustgleam of Ozel.

A scrapyard at dusk under a dark red sky, the sun just gone down behind
the yard and snow coming down.  Rows of old car bodies stand on their
noses like an orchard; in front, wrecks lie stacked on their wheels.
Every body is brown and orange, lit from the glow low on the left, with
one line of snow along its top, and black left between them so the
orange can glow.  The magnet crane hangs over the yard, and the group's
name is rusted into the fence at the foot.
"""

import math

from canvas import *
from fonts import BLOCK, bitmap, draw_logo, scale, text_width
import regions
from credits import credit_row

H = 96
HORIZON = 56          # text row where the yard's ground starts
HPY = HORIZON * 2
VX = 24.5             # where the last of the glow sits on the horizon
GROUND = 174          # pixel row the front wrecks stand on
FENCE_TOP = 176       # pixel row of the fence's top edge
FENCE_BOTTOM = 189

NEAR = [YELLOW, BROWN, BROWN, BROWN, RED, BLACK]
MIDDLE = [YELLOW, BROWN, BROWN, RED, RED, BLACK]
FAR = [BROWN, BROWN, RED, RED, BLACK]
FARTHEST = [RED, RED, BLACK]

ARCHES = (0.17, 0.81)  # wheel centres along the body, front to back
TYRE = 0.22            # tyre radius, of the body's height


def side(u, v, length, height):
    """A car body seen from the side, in its own terms: u runs from the
    front bumper (0) to the rear (1), v from the roof (0) to the bottom
    of the tyres (1).  Returns None outside, "window" in an empty window,
    "arch" in a wheel arch, "door" on a shut line, "crease" on the
    pressed line along the flank, else "body"."""
    if not (0 <= u < 1 and 0 <= v < 1):
        return None
    belt, sill = 0.36, 0.80
    if v < belt:
        # the cabin narrows to the roof: windscreen in front, rear window
        f = 0.34 - 0.10 * v / belt
        b = 0.70 + 0.10 * v / belt
        if u < f or u > b:
            return None
        inset_v, inset_u = 1.5 / height, 1.5 / length
        pillar = abs(u - 0.53) < 1.0 / length
        if v > inset_v and v < belt - 0.5 / height and u > f + inset_u * 1.5 \
                and u < b - inset_u * 1.5 and not pillar:
            return "window"
        return "body"
    # the nose and the tail round off
    if (u < 0.02 or u > 0.985) and (v < belt + 0.08 or v > sill - 0.02):
        return None
    for uc in ARCHES:
        dx, dy = (u - uc) * length, (v - 1.0 + TYRE) * height
        if dx * dx + dy * dy < ((TYRE + 0.03) * height + 0.5) ** 2:
            return "arch"
    if v >= sill:
        return None
    if abs(u - 0.34) * length < 0.5 or abs(u - 0.53) * length < 0.5:
        return "door"
    if abs(v - 0.56) * height < 0.5:
        return "crease"
    return "body"


def plan(u, v, length, width):
    """A car body seen from above, which is how a body stood on its nose
    faces the yard: u runs from the front bumper (0) to the rear (1), v
    across from one flank (0) to the other (1).  Returns None outside,
    "window" in the windscreen and the rear window, "roof", "seam" on a
    shut line, "chrome" on the bumpers, else "body"."""
    if not (0 <= u < 1 and 0 <= v < 1):
        return None
    # rounded corners, the nose a little narrower than the tail
    waist = 0.06 if u < 0.3 else 0.03
    if v < waist * (1 - u) * 2 or v > 1 - waist * (1 - u) * 2:
        return None
    cu, cv_ = min(u, 1 - u) * length, min(v, 1 - v) * width
    if cu < 1.2 and cv_ < 1.2 and (1.2 - cu) ** 2 + (1.2 - cv_) ** 2 > 1.0:
        return None
    if u * length < 1 or (1 - u) * length < 1:
        return "chrome"
    side = min(v, 1 - v) * width < 1.0
    # the windscreen narrows toward the roof, the way its pillars lean in
    if 0.36 <= u < 0.46:
        inset = 1.0 + (u - 0.36) / 0.10 * 1.0
        return "body" if min(v, 1 - v) * width < inset else "window"
    if 0.72 <= u < 0.79:
        return "body" if side else "window"
    if u * length < 2.5 and (0.12 < v < 0.32 or 0.68 < v < 0.88):
        return "lamp"
    if 0.46 <= u < 0.72:
        return "body" if side else "roof"
    if abs(u - 0.17) * length < 0.5 or abs(u - 0.86) * length < 0.5:
        return "seam"
    if u < 0.36 and abs(v - 0.5) * width < 0.5:
        return "crease"
    return "body"


def rust(x, py, seed):
    """Low, blotchy variation of the rust, the same for every run."""
    h = math.sin(x * 0.9 + seed) * math.cos(py * 0.7 - seed * 1.3) \
        + math.sin((x + py) * 0.37 + seed * 2.1)
    return 0.035 * h


class Wreck:
    """A car body placed in the picture: lying on its wheels (stacked)
    or stood on its nose with its roof to one side (the orchard's trees).
    Shading follows one light, the glow low on the horizon to the left:
    the lit edge toward it, black on the far side."""

    def __init__(self, x, top, length, height, upright=False, facing=1,
                 wheels=(True, True), seed=0, crush=0.0, tilt=0.0, plan=False):
        self.x, self.top, self.length, self.height = x, top, length, height
        # a body on end shows the yard its flank, or (plan) its roof
        self.plan = plan and upright
        self.upright, self.facing = upright, facing
        self.wheels, self.seed, self.crush = wheels, seed, crush
        # a body stood on its nose leans: tilt (radians, + to the right)
        # turns it about the middle of its nose on the ground
        self.tilt = tilt if upright else 0.0
        if upright:
            self.w, self.h = height, length
        else:
            self.w, self.h = length, height

    def unturn(self, sx, sy):
        """Picture offsets from the top left into the body's own, undoing
        the lean."""
        if not self.tilt:
            return sx, sy
        fx, fy = self.w / 2, self.h
        dx, dy = sx - fx, sy - fy
        c, s = math.cos(self.tilt), math.sin(self.tilt)
        return fx + dx * c + dy * s, fy - dx * s + dy * c

    def turn(self, sx, sy):
        """The body's own offsets to the picture's, with the lean."""
        if not self.tilt:
            return sx, sy
        fx, fy = self.w / 2, self.h
        dx, dy = sx - fx, sy - fy
        c, s = math.cos(self.tilt), math.sin(self.tilt)
        return fx + dx * c - dy * s, fy + dx * s + dy * c

    def local(self, px, py):
        sx, sy = self.unturn(px + 0.5 - self.x, py + 0.5 - self.top)
        if self.upright:
            # nose on the ground, roof toward `facing`
            u = 1 - sy / self.length
            v = sx / self.height if self.facing < 0 else 1 - sx / self.height
        else:
            u = sx / self.length if self.facing > 0 else 1 - sx / self.length
            v = sy / self.height
        return u, v, sx, sy

    def part(self, px, py):
        u, v, _, _ = self.local(px, py)
        if not self.upright and self.crush and v < 0.40:
            # the roof pushed flat: the cabin loses its top rows
            if v < self.crush:
                return None
        if self.plan:
            return plan(u, v, self.length, self.height)
        return side(u, v, self.length, self.height)

    def shape(self, px, py):
        p = self.part(px, py)
        if p is None or p == "arch":
            return None
        if p == "window":
            return 1.0
        if p == "lamp":
            return 0.0
        _, _, sx, sy = self.local(px, py)
        t = 0.04 + 0.7 * sx / self.w + 0.16 * sy / self.h + rust(px, py, self.seed)
        if p in ("door", "seam"):
            t += 0.3
        elif p in ("crease", "roof"):
            t -= 0.18
        elif p == "chrome":
            t -= 0.3
        return max(0.0, min(1.0, t))

    def bounds(self):
        reach = abs(math.sin(self.tilt)) * self.h + 1
        return (int(self.x - reach) - 1, int(self.x + self.w + reach) + 1,
                int(self.top) - 1, int(self.top + self.h) + 1)

    def glass(self, cv):
        """The windscreen and rear window of a body stood on end hold a
        little of the sky: dark grey, a grey streak across."""
        x0, x1, py0, py1 = self.bounds()
        for py in range(py0, py1 + 1):
            for x in range(x0, x1 + 1):
                if self.part(x, py) == "window":
                    _, _, sx, sy = self.local(x, py)
                    streak = int(sx + sy * 0.6) % 6 == 1
                    cv.px(x, py, GREY if streak else DGREY)

    def tyres(self, cv, small=False):
        """The tyres left in the arches, the hubs catching the light."""
        for which, there in zip(ARCHES, self.wheels):
            if not there:
                continue
            r = TYRE * self.height
            along = which if self.facing > 0 else 1 - which
            if self.plan:
                # the tyres stand out a little past both flanks
                span = max(1, int(self.length * 0.09))
                for flank, colour in ((-1, GREY), (self.w, DGREY)):
                    for k in range(-span, span + 1):
                        for d in (0, 1) if self.w > 5 else (0,):
                            sx = flank + (d if flank < 0 else -d) + (0.5 if flank < 0 else 0.5)
                            px, py = self.turn(sx, (1 - which) * self.length + k)
                            cv.px(int(self.x + px), int(self.top + py),
                                  colour if d == 0 else BLACK)
                continue
            if self.upright:
                cx, cy = self.turn(self.height - r if self.facing < 0 else r,
                                   (1 - which) * self.length)
                cx, cy = self.x + cx, self.top + cy
            else:
                cx = self.x + along * self.length
                cy = self.top + self.height - r
            for py in range(int(cy - r) - 1, int(cy + r) + 2):
                for px in range(int(cx - r) - 1, int(cx + r) + 2):
                    d = math.hypot(px + 0.5 - cx, py + 0.5 - cy)
                    if d >= r:
                        continue
                    lit = px + 0.5 < cx - r * 0.2
                    if small:
                        cv.px(px, py, DGREY if lit else BLACK)
                    elif d < r * 0.3:
                        cv.px(px, py, GREY)
                    elif d < r * 0.55:
                        cv.px(px, py, DGREY if lit or self.upright else BLACK)
                    elif d < r * 0.7:
                        cv.px(px, py, BLACK)
                    elif self.upright:
                        # the tread catches the glow, or the tyre is lost
                        # against the black between the rows
                        cv.px(px, py, GREY if lit and d > r * 0.85 else DGREY)
                    else:
                        cv.px(px, py, DGREY if lit or py + 0.5 < cy else BLACK)

    def snow(self, cv, colour=GREY):
        """One line of snow along everything that faces up."""
        x0, x1, py0, py1 = self.bounds()
        for x in range(max(0, x0), min(cv.w, x1 + 1)):
            for py in range(max(0, py0), py1 + 1):
                s = self.shape(x, py)
                if s is not None and s < 1.0:
                    cv.px(x, py, colour)
                    break
                if s is not None:
                    break

    def place(self, cv, ramp, snow=GREY, tyres=True, clip=None):
        x0, x1, py0, py1 = self.bounds()
        if clip is not None:
            py1 = min(py1, clip)
        regions.outline(cv, self.shape, BLACK, x0, x1, py0, py1)
        regions.fill(cv, self.shape, ramp, x0, x1, py0, py1)
        if self.height >= 7:
            self.glass(cv)
        if tyres:
            self.tyres(cv, small=self.height < 8)
        if snow is not None:
            self.snow(cv, snow)


def sky(cv):
    """Black over the title down to a dark red over the yard, the last
    of the glow low on the horizon, so the bands bow up around it."""
    ramp = [BLACK, RED, RED, BROWN, YELLOW]
    for y in range(0, HORIZON):
        down = max(0.0, (y + 0.5 - 19) / (HORIZON - 19))
        for x in range(cv.w):
            d = math.hypot((x + 0.5 - VX) / 3.0, (y + 0.5 - HORIZON))
            glow = max(0.0, 1.0 - d / 26.0) ** 1.6
            t = min(1.0, 0.5 * down ** 0.6 + 0.5 * glow)
            cv.put(x, y, *ramp_cell(ramp, t))


def crane(cv):
    """The yard's magnet crane, black against the red: a lattice mast,
    the jib out over the rows, the magnet hanging on its cable."""
    mx0, mx1, top, foot = 64, 69, 58, HPY + 24
    for py in range(top, foot):
        cv.px(mx0, py, BLACK)
        cv.px(mx1, py, BLACK)
    for py in range(top, foot - 5, 10):
        cv.pline(mx0, py, mx1, py + 5, BLACK)
        cv.pline(mx1, py + 5, mx0, py + 10, BLACK)
    # jib and counter-jib: two chords with a zigzag between, ties from
    # the peak over the mast, the counterweight, the cab
    y_top, y_bot = top - 4, top - 1
    for x in range(14, 79):
        cv.px(x, y_bot, BLACK)
        cv.px(x, y_top, BLACK)
        if x % 3 == 1:
            cv.px(x, y_top + 1, BLACK)
            cv.px(x, y_top + 2, BLACK)
    cv.pline(66, top - 13, 16, y_top, BLACK)
    cv.pline(67, top - 13, 77, y_top, BLACK)
    cv.pline(mx0 + 1, top - 13, mx0 + 1, y_bot, BLACK)
    cv.pline(mx1 - 1, top - 13, mx1 - 1, y_bot, BLACK)
    cv.pfill(71, y_bot + 1, 77, y_bot + 6, BLACK)
    cv.pfill(58, y_bot + 1, 63, y_bot + 5, BLACK)
    # the trolley, the cable and the magnet, over the brightest sky
    cv.pfill(25, y_bot + 1, 29, y_bot + 2, BLACK)
    drop = top + 33   # low over the glow, in sight on the 50-line screen
    cv.pline(27, y_bot + 3, 27, drop, BLACK)
    cv.pline(26, drop + 1, 22, drop + 5, BLACK)
    cv.pline(28, drop + 1, 32, drop + 5, BLACK)
    cv.pellipse(27, drop + 8, 7, 3, BLACK)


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


def drift(cv, x0, x1, py, colour=DGREY):
    """A little snow banked against a body's foot, highest in the middle."""
    for x in range(max(0, x0), min(cv.w, x1 + 1)):
        cv.px(x, py, DGREY)
        if x0 < x < x1:
            cv.px(x, py - 1, colour)


def orchard(cv):
    """Rows of bodies stood on their noses across the yard, smaller
    toward the horizon, set apart so the rows behind show through."""
    r = rng(17)
    rows = [
        # foot, length, height, spacing, offset, ramp, most lean, roof on
        (HPY + 5, 11, 4, 12, 2, FARTHEST, 0.3, True),
        (HPY + 20, 20, 7, 17, 8, FAR, 0.22, True),
        (HPY + 38, 34, 14, 26, 4, MIDDLE, 0.05, False),
    ]
    for n, (foot, length, height, spacing, off, ramp, most, roof) in enumerate(rows):
        for k, x in enumerate(range(off, 79 - height // 2, spacing)):
            ll = int(length * (0.9 + r.random() * 0.2))
            facing = 1 if (k + n) % 2 else -1
            wheels = (r.random() > 0.25, r.random() > 0.25)
            # no two lean alike, and none stands quite straight
            tilt = (0.35 + 0.65 * r.random()) * most * (1 if (k * 3 + n) % 2 else -1)
            car = Wreck(x, foot - ll, ll, height, upright=True, facing=facing,
                        wheels=wheels, seed=k + 7 * n, tilt=tilt, plan=roof)
            car.place(cv, ramp)
            if n:
                drift(cv, x - 1, x + height, foot, GREY if n == 2 else DGREY)


def wrecks(cv):
    """The front of the yard: wrecks on their wheels, one stacked on
    another, and one more stood on its nose, all whole on the screen the
    viewer leaves up."""
    lying = [
        # x, top, length, height, facing, wheels, crush; the one on top
        # first, so the one under it keeps its roof and its snow
        (4, GROUND - 18 - 11, 34, 14, -1, (False, False), 0.22),
        (0, GROUND - 18, 41, 18, 1, (True, True), 0.0),
        (57, GROUND - 14, 22, 14, -1, (True, True), 0.0),
    ]
    for i, (x, top, length, height, facing, wheels, crush) in enumerate(lying):
        Wreck(x, top, length, height, facing=facing, wheels=wheels,
              seed=31 + i, crush=crush).place(cv, NEAR)


def snowbank(cv):
    """Snow along the foot of the fence, the tyres sunk into it."""
    def bank(px, py):
        edge = GROUND - 2 + 1.2 * math.sin(px * 0.45) + 0.8 * math.sin(px * 0.13 + 1)
        if py < edge or py >= FENCE_TOP:
            return None
        return (py - edge) / (FENCE_TOP - edge + 0.01)
    regions.fill(cv, bank, [WHITE, WHITE, WHITE, GREY], 0, cv.w - 1, GROUND - 5, FENCE_TOP - 1)


def snowfall(cv):
    """Flakes coming down over the sky and the black of the yard, only
    on plain cells so no shading is broken."""
    r = rng(5)
    for y in range(18, FENCE_TOP // 2 - 2):
        for x in range(cv.w):
            if r.random() > 0.035:
                continue
            cell = cv.get(x, y)
            if not isinstance(cell, tuple) or cell[0] != " ":
                continue
            ch = "·" if r.random() < 0.7 else "∙"
            cv.put(x, y, ch, WHITE if r.random() < 0.4 else GREY, cell[2])


def fence(cv):
    """Corrugated sheets on posts, the ribs catching a little light;
    OZEL is rust run into the sheets, the stain dripping below it."""
    name = bitmap(BLOCK, "OZEL", gap=3)
    nx = (cv.w - text_width(BLOCK, "OZEL", gap=3)) // 2
    npy = FENCE_TOP + 2
    y0, y1 = FENCE_TOP // 2, FENCE_BOTTOM // 2
    for y in range(y0, y1 + 1):
        for x in range(cv.w):
            if x % 13 == 0:
                cv.put(x, y, FULL, BROWN, 0)
            else:
                rib = "░▒░ "[x % 4]
                cv.put(x, y, rib, DGREY, 0)
    # snow along the top rail
    for x in range(cv.w):
        cv.px(x, FENCE_TOP, WHITE if x % 13 == 0 or (x * 5) % 7 else GREY)

    def letters(px, py):
        if (px - nx, py - npy) not in name:
            return None
        return (py - npy) / 10.0

    def drips(px, py):
        # a run of rust below some of the letters' feet
        k = px - nx
        if py < npy + 10 or py > npy + 10 + (k * 7) % 4 or k % 3:
            return None
        if (k, 9) not in name:
            return None
        return 0.8

    x0, x1 = nx - 1, nx + text_width(BLOCK, "OZEL", gap=3) + 1
    regions.outline(cv, letters, BLACK, x0, x1, npy - 1, npy + 11)
    regions.fill(cv, letters, [BROWN, BROWN, BROWN, RED], x0, x1, npy, npy + 10)
    regions.fill(cv, drips, [BROWN, RED], x0, x1, npy + 10, FENCE_BOTTOM)


def build():
    cv = Canvas(79, H)
    sky(cv)
    logo(cv)
    crane(cv)
    orchard(cv)
    wrecks(cv)
    snowbank(cv)
    fence(cv)
    snowfall(cv)
    credit_row(cv, H - 1, [(2, "iron orchard", GREY), (15, "rustgleam / ozel", BROWN),
                           (48, "skarnweave #3 review winner", DGREY)], "rg", (LRED, YELLOW))
    return cv
