"""AW-01 "Iron Orchard", Rustgleam of Ozel.

A scrapyard at dusk under a dark red sky, the sun just gone down behind
the yard and snow coming down.  Old car bodies stand on their noses
like an orchard: a far row of dark shapes at the foot of the glow, and
three big ones in front, side on, so their windows, wheels, bumpers and
lights read; in front of them wrecks lie stacked on their wheels.  Every
near body is brown and orange, lit from the glow low on the left, with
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
ORCHARD_FOOT = 144    # pixel row the bodies stood on end stand on
FENCE_TOP = 176       # pixel row of the fence's top edge
FENCE_BOTTOM = 189

NEAR = [YELLOW, BROWN, BROWN, BROWN, RED, BLACK]
FAR = [BROWN, RED, BLACK, BLACK]     # the far row, dark against the glow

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


def rust(x, py, seed):
    """Low, blotchy variation of the rust, the same for every run."""
    h = math.sin(x * 0.9 + seed) * math.cos(py * 0.7 - seed * 1.3) \
        + math.sin((x + py) * 0.37 + seed * 2.1)
    return 0.035 * h


class Wreck:
    """A car body lying on its wheels at the front of the yard, side on.
    Shading follows one light, the glow low on the horizon to the left:
    the lit edge toward it, black on the far side.  A crushed one has
    lost the top of its cabin."""

    def __init__(self, x, top, length, height, facing=1, wheels=(True, True), seed=0,
                 crush=0.0):
        self.x, self.top, self.length, self.height = x, top, length, height
        self.facing, self.wheels, self.seed, self.crush = facing, wheels, seed, crush

    def local(self, px, py):
        sx, sy = px + 0.5 - self.x, py + 0.5 - self.top
        u = sx / self.length if self.facing > 0 else 1 - sx / self.length
        return u, sy / self.height, sx, sy

    def part(self, px, py):
        u, v, _, _ = self.local(px, py)
        if self.crush and v < min(0.40, self.crush):
            # the roof pushed flat: the cabin loses its top rows
            return None
        return side(u, v, self.length, self.height)

    def shape(self, px, py):
        p = self.part(px, py)
        if p is None or p == "arch":
            return None
        if p == "window":
            return 1.0
        _, _, sx, sy = self.local(px, py)
        t = 0.04 + 0.7 * sx / self.length + 0.16 * sy / self.height + rust(px, py, self.seed)
        if p == "door":
            t += 0.3
        elif p == "crease":
            t -= 0.18
        return max(0.0, min(1.0, t))

    def bounds(self):
        return (int(self.x - 1) - 1, int(self.x + self.length + 1) + 1,
                int(self.top) - 1, int(self.top + self.height) + 1)

    def glass(self, cv):
        """The windows hold a little of the sky: dark grey, a grey streak
        across."""
        x0, x1, py0, py1 = self.bounds()
        for py in range(py0, py1 + 1):
            for x in range(x0, x1 + 1):
                if self.part(x, py) == "window":
                    _, _, sx, sy = self.local(x, py)
                    streak = int(sx + sy * 0.6) % 6 == 1
                    cv.px(x, py, GREY if streak else DGREY)

    def tyres(self, cv):
        """The tyres left in the arches, the hubs catching the light."""
        for which, there in zip(ARCHES, self.wheels):
            if not there:
                continue
            r = TYRE * self.height
            cx = self.x + (which if self.facing > 0 else 1 - which) * self.length
            cy = self.top + self.height - r
            for py in range(int(cy - r) - 1, int(cy + r) + 2):
                for px in range(int(cx - r) - 1, int(cx + r) + 2):
                    d = math.hypot(px + 0.5 - cx, py + 0.5 - cy)
                    if d >= r:
                        continue
                    lit = px + 0.5 < cx - r * 0.2
                    if d < r * 0.3:
                        cv.px(px, py, GREY)
                    elif d < r * 0.55:
                        cv.px(px, py, DGREY if lit else BLACK)
                    elif d < r * 0.7:
                        cv.px(px, py, BLACK)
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

    def place(self, cv, ramp):
        x0, x1, py0, py1 = self.bounds()
        regions.outline(cv, self.shape, BLACK, x0, x1, py0, py1)
        regions.fill(cv, self.shape, ramp, x0, x1, py0, py1)
        self.glass(cv)
        self.tyres(cv)
        self.snow(cv)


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


COL, ROW = 10, 12      # a column and a pixel row as they stand on a 4:3 screen


def flank_view(u, v, a, b, length, width, wheels, wagon=False):
    """A car body stood on its nose, in its own terms: u runs from the
    front bumper on the ground (0) to the rear (1), v across from the
    roof (0) to the bottom of the tyres (1); a and b are the same in
    screen units (COL, ROW), so wheels come out round.  A wagon's roof
    runs on to its tail.  Returns None outside, else the part: "body",
    "seam", "trim", "roof", "frame", "screen" and "glass" in the windows,
    "chrome" on the bumpers, "lamp" and "tail" for the lights, "grille",
    "lip" round a wheel arch, "arch" for an empty one, "tyre", "rim",
    "hub"."""
    if not (0 <= u < 1 and 0 <= v < 1.08):
        return None
    for there, uc in zip(wheels, (0.17, 0.80)):
        d = math.hypot(a - uc * length, b - 0.86 * width)
        tyre = 0.22 * width
        if d < tyre:
            if not there:
                return "arch"
            return "hub" if d < 0.07 * width else "rim" if d < 0.12 * width else "tyre"
        if d < tyre + 0.8 * COL and v > 0.6:
            return "arch"
        if d < tyre + 1.8 * COL and v > 0.55 and v < 0.88:
            return "lip"
    if v >= 0.88:
        return None
    belt = 0.44
    pillars = (0.575, 0.78) if wagon else (0.575,)
    if v < belt:
        # the cabin: the windscreen pillar leans back to the roof, the
        # rear pillar forward, the roof a long straight line
        k = (belt - v) / (belt - 0.04)
        front = 0.30 + 0.12 * k
        rear = 0.97 - 0.02 * k if wagon else 0.84 - 0.10 * k
        if v < 0.04 or not front <= u <= rear:
            return None
        if b < 0.04 * width + COL:
            return "roof"
        edge = min((u - front) * length / ROW, (rear - u) * length / ROW,
                   (belt - 0.06 - v) * width / COL, (b - 0.04 * width - COL) / COL)
        if edge < 0:
            return "body"
        if any(abs(u - p) * length < 0.8 * ROW for p in pillars):
            return "body"
        if (belt - 0.06 - v) * width < 0.6 * COL:
            return "frame"
        return "screen" if (u - front) * length < 3 * ROW else "glass"
    # the nose and the tail round off at the sill
    if (u < 0.03 or u > 0.975) and v > 0.8:
        return None
    if a < ROW or a > length - ROW:
        return "chrome" if v < 0.82 else "body"
    if math.hypot(a - 2.2 * ROW, b - 0.56 * width) < 0.09 * width:
        return "lamp"
    if a < 3.2 * ROW and 0.67 < v < 0.83:
        return "grille"
    if math.hypot(a - (length - 2.2 * ROW), b - 0.54 * width) < 0.08 * width:
        return "tail"
    if abs(v - 0.6) * width < 0.5 * COL:
        return "trim"
    if abs(u - 0.30) * length < 0.4 * ROW or any(abs(u - p) * length < 0.4 * ROW for p in pillars):
        return "seam"
    return "body"


class Upright:
    """A car body stood on its nose in the orchard, side on to the yard:
    its left column, the pixel row of the ground it stands on, its length
    (pixel rows) and height (columns), the side its roof is on, and a
    lean (radians, + to the right) about the middle of its nose."""

    def __init__(self, x, foot, length, width, roof_left=True, tilt=0.0, seed=0,
                 wheels=(True, True), wagon=False):
        self.x, self.foot, self.length, self.width = x, foot, length, width
        self.roof_left, self.tilt, self.seed, self.wheels = roof_left, tilt, seed, wheels
        self.wagon = wagon

    def part(self, x, py):
        sx, sy = (x + 0.5 - self.x) * COL, (self.foot - py - 0.5) * ROW
        if self.tilt:
            mx = self.width * COL / 2
            c, s = math.cos(self.tilt), math.sin(self.tilt)
            sx, sy = mx + (sx - mx) * c + sy * s, -(sx - mx) * s + sy * c
        b = sx if self.roof_left else self.width * COL - sx
        lm, wm = self.length * ROW, self.width * COL
        return flank_view(sy / lm, b / wm, sy, b, lm, wm, self.wheels, self.wagon)

    def bounds(self):
        reach = int(abs(math.sin(self.tilt)) * self.length * ROW / COL) + 3
        return (self.x - reach, self.x + self.width + reach,
                self.foot - self.length - 2, self.foot + 1)

    def shape(self, x, py):
        """The body's shade, lit from the glow low on the left."""
        p = self.part(x, py)
        if p not in ("body", "seam", "roof", "lip"):
            return None
        t = 0.06 + 0.72 * (x + 0.5 - self.x) / self.width + rust(x, py, self.seed)
        t += {"seam": 0.3, "roof": -0.1, "lip": -0.2}.get(p, 0.0)
        return max(0.0, min(1.0, t))

    def outline(self, x, py):
        return 0.0 if self.part(x, py) is not None else None

    def place(self, cv, ramp, detail=True, snow=GREY):
        x0, x1, py0, py1 = self.bounds()
        regions.outline(cv, self.outline, BLACK, x0, x1, py0, py1)
        regions.fill(cv, self.shape, ramp, x0, x1, py0, py1)
        lamps = {"lamp": YELLOW, "tail": LRED, "arch": BLACK}
        for py in range(py0, py1 + 1):
            for x in range(x0, x1 + 1):
                p = self.part(x, py)
                if p is None or self.shape(x, py) is not None:
                    continue
                if not detail:
                    # far off: a dark shape, the sky through its windows
                    if p in ("rim", "hub", "tyre", "chrome", "lamp", "tail", "grille", "trim",
                             "frame"):
                        cv.px(x, py, {"rim": ramp[0], "hub": ramp[0]}.get(p, BLACK))
                    elif p == "arch":
                        cv.px(x, py, BLACK)
                    continue
                lit = x + 0.5 - self.x < self.width * 0.4
                if p == "screen":
                    c = GREY if (2 * x + py) % 5 < 2 else DGREY
                elif p == "glass":
                    c = DGREY if (2 * x + py) % 9 < 2 else BLACK
                elif p in ("chrome", "frame", "trim"):
                    c = WHITE if lit and p != "trim" else GREY
                elif p == "grille":
                    c = GREY if py % 2 else BLACK
                elif p == "tyre":
                    c = GREY if lit else DGREY
                elif p == "rim":
                    c = BLACK
                elif p == "hub":
                    c = WHITE if lit else GREY
                else:
                    c = lamps[p]
                cv.px(x, py, c)
        if snow is not None:
            # one line of snow along the end that faces the sky
            for x in range(max(0, x0), min(cv.w, x1 + 1)):
                for py in range(py0, py1 + 1):
                    if self.part(x, py) is not None:
                        cv.px(x, py, snow if (x * 3) % 7 else WHITE)
                        break


def far_row(cv):
    """The far row of bodies stood on their noses, at the foot of the
    glow: a jumble of small dark shapes of the same bodies, leaning every
    way, the sky showing through their windows.  None stands under the
    magnet, which hangs black on the brightest of the glow."""
    r = rng(17)
    for k, x in enumerate((0, 8, 37, 45, 53, 61, 69)):
        car = Upright(x + r.randrange(3), HPY + 2, 17, 7, roof_left=bool(k % 2),
                      tilt=(r.random() - 0.5) * 0.3, seed=40 + k,
                      wheels=(True, r.random() > 0.3), wagon=r.random() < 0.3)
        car.place(cv, FAR, detail=False, snow=DGREY)


def orchard(cv):
    """The front row of bodies stood on their noses: three big rusted
    ones side on with black left between them, windows toward the roof,
    wheels in their arches on the other flank, bumper, grille and
    headlight on the ground, each leaning its own way, one with a wheel
    gone."""
    front = [
        # column, length, height, roof on the left, lean, wheels, wagon
        (2, 42, 17, True, -0.04, (True, True), False),
        (31, 40, 16, False, 0.05, (True, False), True),
        (60, 42, 17, True, -0.03, (True, True), False),
    ]
    for n, (x, length, width, roof_left, tilt, wheels, wagon) in enumerate(front):
        car = Upright(x, ORCHARD_FOOT, length, width, roof_left, tilt, seed=7 + n, wheels=wheels,
                      wagon=wagon)
        car.place(cv, NEAR)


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
    far_row(cv)
    crane(cv)
    orchard(cv)
    wrecks(cv)
    snowbank(cv)
    fence(cv)
    snowfall(cv)
    credit_row(cv, H - 1, [(2, "iron orchard", GREY), (15, "rustgleam / ozel", BROWN),
                           (48, "skarnweave #3 review winner", DGREY)], "rg", (LRED, YELLOW))
    return cv
