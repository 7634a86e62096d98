"""AW-03 "Saltmarsh", Quillfire of Pelio.

Reeds, mud and still water under a low green sky.  The sky falls in
smooth shading from black overhead to a clear light on the far shore,
with grey clouds lit from under it; the water is a fine pattern of shade
blocks in dark green and cyan, pale at the shore and dark at the foot,
its ripples changing row by row so that it seems to move as the piece
scrolls; the mud lies in flats that shrink to lit lines toward the
shore; one heron stands in the shallows on the right, perfectly still
over its own reflection; in front is a dense bed of reeds drawn in
single characters, each leaning its own way in the wind, the tall ones
carrying seed heads.
"""

import math

from canvas import *
from fonts import TALL, SMALL, bitmap, draw_grad, text_width
import regions
from credits import credit_row

H = 88
SKY_TOP = 11          # first row of the sky, under the title
HORIZON = 42          # first row of the water
HPY = HORIZON * 2

# The sky's shading from the black overhead down to the clear light on
# the far shore: green shades on black, then dark grey and grey coming
# into the green, never the flat bright green itself.
SKY = [(" ", GREY, BLACK), ("░", GREEN, BLACK), ("▒", GREEN, BLACK), ("▓", GREEN, BLACK),
       ("▓", DGREY, GREEN), ("▒", DGREY, GREEN), ("▒", GREY, GREEN), ("▓", GREY, GREEN)]
CLEAR = 7             # the sky's palest shade, along the far shore

# Clouds, each a row of low round heaps on one flat underside: the pixel
# row of the underside and the heaps as (column, pixel row of the
# middle, radius in pixel rows).
CLOUDS = [
    (2 * 24, [(2, 45, 3), (7, 43, 4), (13, 42, 5), (19, 43, 4), (25, 41, 5), (31, 43, 4),
              (36, 45, 3)]),
    (2 * 20, [(51, 37, 3), (56, 35, 4), (62, 34, 5), (68, 35, 4), (74, 34, 5), (80, 36, 4)]),
    (2 * 29, [(42, 56, 2), (46, 55, 3), (52, 54, 4), (58, 55, 3), (63, 56, 2)]),
    (2 * 35, [(3, 68, 2), (8, 67, 3), (13, 67, 2.5), (18, 68, 2)]),
]


def sky_tone(x, y):
    """The clear sky's shade at a cell, as a fractional index into SKY:
    dark overhead, the pale bands thinning as they near the shore, their
    edges wandering gently across the width."""
    d = (y + 0.5 - SKY_TOP) / (HORIZON - 1 - SKY_TOP)
    lean = (0.18 * math.sin(x * 0.06 + y * 0.08 + 1.0) + 0.08 * math.sin(x * 0.17 - y * 0.1)) \
        * min(1.0, 2 * d)
    return d ** 1.9 * (CLEAR + 0.4) + 0.5 + lean


def cloud_depth(x, py):
    """How far into a cloud a pixel lies, 0 at its top down to 1 at its
    underside, or None in clear sky."""
    for base, heaps in CLOUDS:
        if py + 0.5 > base:
            continue
        top = None
        for cx, cy, r in heaps:
            u = (x + 0.5 - cx) / (r * 1.6)
            if abs(u) < 1:
                t = cy - r * math.sqrt(1 - u * u)
                top = t if top is None else min(top, t)
        if top is not None and py + 0.5 >= top:
            return min(1.0, (py + 0.5 - top) / max(2.0, base - top))
    return None


def cloud_cell(top, bot, ground):
    """The cell that shows a cloud's two pixels over the sky's ground.
    The light comes from under the horizon, so a cloud is brightest on
    its flat underside, a clean grey edge, and thins upward in lighter
    shades until its heaped top melts into the sky."""
    if top is None:
        return ("░", GREY, ground)
    if bot is None:
        return ("▀", GREY, ground) if top > 0.5 else ("░", GREY, ground)
    t = (top + bot) / 2
    if t > 0.8:
        return (" ", GREY, GREY)
    return (("░", "▒", "▓")[min(2, int(t / 0.8 * 3))], GREY, ground)


def sky(cv):
    """A smooth fall of shading from black overhead to a clear grey light
    along the far shore, and over it soft grey clouds, lighter than the
    sky around them, lit along their flat undersides and heaped on top."""
    for y in range(SKY_TOP, HORIZON):
        for x in range(cv.w):
            k = max(0, min(len(SKY) - 1, int(sky_tone(x, y))))
            top, bot = cloud_depth(x, 2 * y), cloud_depth(x, 2 * y + 1)
            if top is None and bot is None:
                cv.put(x, y, *SKY[k])
            else:
                cv.put(x, y, *cloud_cell(top, bot, BLACK if SKY[k][1] == DGREY else SKY[k][2]))
    # a skein of geese, far off and low, as dark ticks on the cloud
    for (x, y) in [(19, 32), (21, 31), (23, 30), (25, 31), (27, 32), (30, 33), (33, 34)]:
        over(cv, x, y, "v", BLACK)
    # the far shore: a low black line of scrub with a few clumps of trees
    for x in range(cv.w):
        h = 1 + (math.sin(x * 0.31) > 0.55) + 2 * (math.sin(x * 0.09 + 2) > 0.8) \
            + (math.sin(x * 0.53 + 1) > 0.85)
        for k in range(h):
            cv.px(x, HPY - 1 - k, BLACK)


# The water's shades, dark to pale: green on black near the viewer,
# cyan further out, grey coming into the cyan where it holds the sky.
# A ripple is a dash of the other colour at the same depth.
WATER = [(" ", GREY, BLACK), ("░", GREEN, BLACK), ("▒", GREEN, BLACK), ("▒", CYAN, BLACK),
         ("▓", CYAN, BLACK), ("▓", DGREY, CYAN), ("▒", DGREY, CYAN), ("▒", GREY, CYAN),
         ("▓", GREY, CYAN)]


def water_cell(k, other):
    """The water's shade k, in its own colour or the other one."""
    ch, fg, bg = WATER[max(0, min(len(WATER) - 1, k))]
    if other:
        swap = {GREEN: CYAN, CYAN: GREEN}
        fg, bg = swap.get(fg, fg), swap.get(bg, bg)
    return (ch, fg, bg)


def water_tone(y):
    """The water's shade along a row: pale where it holds the sky at the
    far shore, darkening quickly, then slowly toward the viewer."""
    d = (y + 0.5 - HORIZON) / (H - 1 - HORIZON)
    return 1.1 + 7.2 * (1 - d) ** 2.6


def water(cv):
    """Still water laid in level rows.  Where one shade gives way to the
    next the two share the row in dashes, short and close near the
    shore and longer toward the viewer, the way ripples draw together
    with distance; a few long ripples are cyan in the green."""
    r = rng(59)
    levels = {}
    for y in range(HORIZON, H - 1):
        d = (y - HORIZON) / (H - 2 - HORIZON)
        tone = water_tone(y)
        x = -r.randrange(8)
        while x < cv.w:
            run = r.randint(3 + int(4 * d), 6 + int(14 * d))
            k = int(tone + r.random() * 0.9 + 0.05)
            other = k <= 4 and r.random() < 0.2
            for i in range(max(0, x), min(cv.w, x + run)):
                levels[(i, y)] = (k, other)
            x += run
    return levels


def paint_water(cv, levels):
    for (x, y), (k, other) in levels.items():
        cv.put(x, y, *water_cell(k, other))
    # the shore's reflection: a dark broken line under the horizon
    r = rng(58)
    for x in range(cv.w):
        if r.random() < 0.85:
            cv.put(x, HORIZON, "▀", BLACK if r.random() < 0.7 else DGREY,
                   cv.shown(x, HORIZON)[2])


def flat(cx, cy, rx, ry, seed):
    """A mud flat seen from low over the water: a long lens, domed a
    little on top, its near edge nearly straight; the shade runs from
    its top (0) down to its near edge (1)."""
    r = rng(seed)
    waves = [(r.random() * 6.28, 0.1 + r.random() * 0.15, 0.05 + r.random() * 0.1)
             for _ in range(3)]

    def rim(x):
        return 1.0 + sum(a * math.sin(x * f + p) for (p, f, a) in waves)

    def shape(x, py):
        dx = (x + 0.5 - cx) / (rx * rim(x))
        if abs(dx) >= 1:
            return None
        lumps = 0.75 + 0.25 * math.sin(x * 0.9 + waves[2][0]) * math.sin(x * 0.31 + waves[1][0])
        dome = ry * (1 - dx * dx) ** 0.6 * lumps
        top, bot = cy - dome, cy + 0.35 * dome + 0.5
        if not top <= py + 0.5 < bot:
            return None
        return max(0.0, min(1.0, (py + 0.5 - top) / max(1.0, bot - top)))

    bounds = (int(cx - rx * 1.4) - 1, int(cx + rx * 1.4) + 1, int(cy - ry) - 1, int(cy + ry) + 2)
    return shape, bounds


# The far flats, far to near: the column of the middle, the text row of
# the near edge, the half length and the height in pixels at the middle.
# Far off they are thin lumpy lines on the water, sitting on a row's
# edge so the water under them keeps its shade.
FAR_FLATS = [(24, HORIZON + 1, 13, 2), (62, HORIZON + 2, 10, 2), (40, HORIZON + 4, 15, 3),
             (73, HORIZON + 8, 12, 3)]
# The near flats: column and pixel row of the middle, half length and
# height in pixels, drawn as shaded, pitted mud.
NEAR_FLATS = [(12, HPY + 27, 19, 4.0), (0, HPY + 60, 30, 8.0)]


def far_flat(cx, half, height, seed):
    """A far flat as (column, pixels tall) pairs: its dome, lumpy along
    the top, highest in the middle, and broken where the water runs
    through it."""
    phase = rng(seed).random() * 6.28
    cols = []
    for x in range(int(cx - half), int(cx + half) + 1):
        u = (x + 0.5 - cx) / half
        if abs(u) < 1:
            lumps = 0.8 + 0.5 * math.sin(x * 0.8 + phase) * math.sin(x * 0.27 + phase * 2)
            if lumps < 0.45:
                continue
            cols.append((x, max(1, min(2 * height, int(height * (1 - u * u) ** 0.5 * lumps + 0.7)))))
    return cols


def darken(levels, x, y, by):
    if (x, y) in levels:
        level, _ = levels[(x, y)]
        levels[(x, y)] = (max(0, level - by), False)


def flats(cv, levels):
    """The flats, far to near, each brown mud lit along its wet top by
    the sky, its dark reflection under it broken by the ripples.  The
    far ones are lumpy lines standing on a row's lower edge, so the
    water under them keeps its shade; the near ones are shaded mud,
    pitted and tufted with salt grass."""
    r = rng(53)
    far = [(row, far_flat(cx, half, height, 90 + n))
           for n, (cx, row, half, height) in enumerate(FAR_FLATS)]
    for row, cols in far:
        for x, _ in cols:
            for k in (1, 2):
                if r.random() < 0.9 - 0.3 * k:
                    darken(levels, x, row + k, 3 - k)
    near = []
    for cx, cy, rx, ry in NEAR_FLATS:
        shape, (x0, x1, py0, py1) = flat(cx, cy, rx, ry, r.randrange(1000))
        cols = {}
        for x in range(max(0, x0), min(cv.w, x1 + 1)):
            col = [py for py in range(py0, py1 + 1) if shape(x, py) is not None]
            if col:
                cols[x] = col
        # the water under the flat goes dark for as many rows as the
        # flat stands tall, less so as it goes down
        for x, col in cols.items():
            height = (col[-1] - col[0] + 2) // 2
            for k in range(1, height + 1):
                if r.random() < 1.0 - 0.25 * k / height:
                    darken(levels, x, col[-1] // 2 + k, 2 + (k == 1))
        near.append((shape, (x0, x1, py0, py1), cols))
    paint_water(cv, levels)
    for row, cols in far:
        foot = 2 * row + 1
        for x, h in cols:
            for py in range(foot - h + 1, foot + 1):
                lit = py == foot - h + 1 and h > 1
                cv.px(x, py, GREY if lit and r.random() < 0.6 else BROWN)
    for shape, (x0, x1, py0, py1), cols in near:
        # the wet dark rim round the mud, where it meets the water
        for x, col in cols.items():
            for y in range(col[0] // 2, col[-1] // 2 + 1):
                cv.put(x, y, " ", GREY, BLACK)
        regions.fill(cv, shape, [BROWN, BROWN, BLACK], x0, x1, py0, py1)
        # the mud is pitted, not flat: most solid cells get a dense shade
        for y in range(max(0, py0 // 2), py1 // 2 + 1):
            for x in cols:
                cell = cv.get(x, y)
                flat_brown = isinstance(cell, tuple) and cell[2] == BROWN and \
                    (cell[0] == " " or (cell[0] in "░▒▓" and cell[1] == BROWN))
                if flat_brown and r.random() < 0.4:
                    cv.put(x, y, "▓" if r.random() < 0.7 else "▒", BROWN, BLACK)
        for x, col in cols.items():
            # the wet top holds the sky's light
            cv.px(x, col[0], GREY if r.random() < 0.3 else BROWN)
            if r.random() < 0.12 and col[0] // 2 - 1 >= HORIZON:
                cv.put(x, col[0] // 2 - (col[0] % 2 == 0), "," if r.random() < 0.5 else "'",
                       GREEN if r.random() < 0.6 else YELLOW)


# The heron, side on and facing left, the neck drawn up in an S, in
# pixels: W white, G grey, D dark grey, K black, Y yellow.  The legs
# are drawn after it as single lines.
HERON = """
.....KWWWK.........
YYYYWWKWWDDDD......
.....WWWW....D.....
......WWW..........
.......WW..........
.......WW..........
......WWG..........
.....WWG...........
.....WKG...........
.....WKGG..........
.....WWGGGGGG......
......WGGGGGGGGG...
......GGGGDDDDGGG..
.......GGDDDDDDDDG.
........GGDDDDDDDDD
.........GGDDDDDDK.
...........GD..DDK.
...........DD...KK.
"""
HERON_LEGS = (10, 12)   # columns of the bitmap the legs drop from


def heron(cv, hx, hy):
    """The heron standing in the shallows: hx, hy the column and row its
    feet stand in; twelve rows tall, lit from the left, over a broken
    grey reflection."""
    colours = {"W": WHITE, "G": GREY, "D": DGREY, "K": BLACK, "Y": YELLOW}
    rows = HERON.strip("\n").split("\n")
    legs = 3
    top = (hy - legs) * 2 - len(rows)
    x0 = hx - HERON_LEGS[0]
    pts = {(x0 + i, top + j): colours[ch]
           for j, row in enumerate(rows) for i, ch in enumerate(row) if ch in colours}
    # the cells under the bird go dark, which keeps it clear of the
    # water's pattern
    for (x, py) in pts:
        cv.put(x, py // 2, " ", GREY, BLACK)
    for (x, py), c in pts.items():
        cv.px(x, py, c)
    # the legs, thin and a little apart, and the ring where they stand
    body_bottom = (top + len(rows)) // 2
    for leg in HERON_LEGS:
        for y in range(body_bottom, hy + 1):
            cv.put(x0 + leg, y, "│", YELLOW if y < hy else BROWN, BLACK)
    cv.put(x0 + HERON_LEGS[0] - 1, hy, "─", GREY, BLACK)
    cv.put(x0 + HERON_LEGS[1] + 1, hy, "─", GREY, BLACK)
    # the reflection: the bird upside down in the water, broken and dim
    r = rng(67)
    for leg in HERON_LEGS:
        for y in range(hy + 1, hy + 1 + legs):
            if r.random() < 0.7:
                cv.put(x0 + leg, y, "│" if y % 2 else ":", BROWN)
    cells = {}
    for (x, py), c in pts.items():
        y = hy + legs + 1 + ((2 * (hy - legs) - py) // 2)
        if c != BLACK and y < H - 2:
            cells[(x + (y % 2), y)] = max(cells.get((x + (y % 2), y), 0), 2 if c == WHITE else 1)
    for (x, y), light in cells.items():
        if r.random() < 0.8:
            cv.put(x, y, "▒" if light == 2 else "░", GREY, cv.shown(x, y)[2])


def over(cv, x, y, ch, fg):
    """A character drawn over a cell, on the ground nearest in tone to
    what the cell showed: a dense shade gives up its colour, a light
    one its black."""
    if not cv.inside(x, y):
        return
    was, f, b = cv.shown(x, y)
    ground = f & 7 if was in "▓█" and f & 7 != fg & 7 else b & 7
    cv.put(x, y, ch, fg, ground)


def stem(cv, x0, base, height, lean, bend, colour, foot, r):
    """One reed: a stem of single characters from its foot upward,
    leaning lean columns a row and bowing bend further toward its tip,
    the lower third in the dark colour of its foot; returns the column
    and row of its tip."""
    def at(k):
        f = k / max(1, height)
        return x0 + lean * k + bend * height * f * f

    for k in range(height):
        y, cx, nx = base - k, int(round(at(k))), int(round(at(k + 1)))
        if not (0 <= cx < cv.w and 0 <= y < cv.h):
            break
        if k == height - 1:
            ch = "'" if nx == cx else ("," if nx > cx else "`")
        else:
            ch = "│" if nx == cx else ("/" if nx > cx else "\\")
        over(cv, cx, y, ch, foot if k < height // 3 else colour)
        # now and then a leaf off the stem, blown the way the stem leans
        if height > 8 and height // 4 < k < height - 4 and r.random() < 0.06:
            side = 1 if lean + bend >= 0 else -1
            over(cv, cx + side, y - 1, "/" if side > 0 else "\\", colour)
    return int(round(at(height))), base - height


def plume(cv, x, y, lean, colour, big):
    """The feathery seed head of a tall reed, drooping downwind from its
    tip in shade blocks, lit along its top."""
    side = 1 if lean >= 0 else -1
    head = ((0, -2, "░", colour), (0, -1, "▒", colour), (0, 0, "▓", BROWN),
            (side, 0, "▒", colour), (side, 1, "▓", BROWN), (side, 2, "▒", BROWN),
            (2 * side, 2, "░", BROWN)) if big else \
        ((0, -1, "░", colour), (0, 0, "▓", colour), (side, 0, "▒", BROWN), (side, 1, "░", BROWN))
    for dx, dy, ch, c in head:
        over(cv, x + dx, y + dy, ch, c)


def cattail(cv, x, y):
    """A bulrush head: a dark brown spike on its stem, a thin point over it."""
    over(cv, x, y - 3, "│", BROWN)
    over(cv, x, y - 2, LOWER, BROWN)
    over(cv, x, y - 1, FULL, BROWN)
    over(cv, x, y, UPPER, BROWN)


def reeds(cv):
    """The reed bed in front: a dark mass along the foot, its top ragged
    with the tips of the close stems in it, and out of it taller reeds,
    most on the left and at the right edge, few and low in front of the
    heron so it stands clear.  The wind is from the west: every reed
    leans its own amount before it, a few stand straight, and the tall
    ones carry seed heads, plumes or bulrushes."""
    r = rng(57)

    def bed(x):
        """How many rows the mass stands over the mud, at a column."""
        body = 9 if x < 34 else (6 if x < 40 else (1 if x < 68 else 6))
        return max(1, body + round(1.5 * math.sin(x * 0.33) + math.sin(x * 0.9 + 1)))

    mud = H - 2
    for x in range(cv.w):
        for y in range(mud - bed(x), mud):
            cv.put(x, y, " ", GREY, BLACK)
    # the mud the bed grows from, along the very foot, in lumps
    for x in range(cv.w):
        lump = math.sin(x * 0.37) + 0.6 * math.sin(x * 1.1 + 2)
        if lump > -0.4:
            cv.put(x, mud, "▓" if lump > 0.5 else "▒" if lump > 0 else "░", BROWN, BLACK)
    # the close stems of the mass, dark, their tips standing just out of it
    for x in range(cv.w):
        for _ in range(2):
            if r.random() < 0.8:
                stem(cv, x + r.random() * 0.6, mud - 1, bed(x) + r.randrange(-1, 3),
                     r.choice((-0.1, 0.0, 0.05, 0.1, 0.2, 0.3)), r.choice((0.0, 0.1, 0.2, 0.3)),
                     r.choice((GREEN, DGREY, BROWN, GREEN, BROWN)), DGREY, r)
    # the tall reeds, the far ones first in dull colours, the near ones
    # last and brightest, so the near ones stand in front
    stand = []
    for x in range(-4, cv.w):
        open_water = 40 <= x <= 67
        if r.random() > (0.08 if open_water else 0.5):
            continue
        over_bed = 1 + r.randrange(3) if open_water else \
            2 + int(r.random() * (14 if x < 34 else 8))
        stand.append((r.random(), x + r.random(), bed(max(0, min(cv.w - 1, x))) + over_bed))
    for depth, x, height in sorted(stand):
        near = depth > 0.5
        lean = r.choice((-0.15, -0.08, 0.0, 0.0, 0.06, 0.12, 0.18, 0.25, 0.35, 0.45))
        bend = r.choice((0.0, 0.0, 0.1, 0.2, 0.3, 0.45, 0.6))
        colour = r.choice((YELLOW, BROWN, BROWN, YELLOW, BROWN) if near
                          else (BROWN, GREEN, DGREY, BROWN))
        base = mud - 1 - (0 if near else 1)
        tip = stem(cv, x, base, height, lean, bend, colour, BROWN if near else DGREY, r)
        if height >= 12 and r.random() < 0.8:
            if lean + bend < 0.1 and r.random() < 0.5:
                cattail(cv, *tip)
            else:
                plume(cv, tip[0], tip[1], lean + bend, YELLOW if near else BROWN, height >= 16)


def title(cv):
    x0 = regions.title(cv, TALL, "SALTMARSH", 2, [WHITE, YELLOW, YELLOW, LGREEN, GREEN], DGREY)
    cv.text(x0, 9, "quillfire", YELLOW, 0)
    cv.text(x0 + 10, 9, "for", GREY, 0)
    g = bitmap(SMALL, "PELIO", gap=1)
    draw_grad(cv, g, x0 + text_width(TALL, "SALTMARSH") - text_width(SMALL, "PELIO"), 18,
              [15, 15, 11, 11, 10, 2])


def build():
    cv = Canvas(79, H)
    sky(cv)
    flats(cv, water(cv))
    reeds(cv)
    heron(cv, 58, H - 11)
    title(cv)
    credit_row(cv, H - 1, [(2, "saltmarsh", LGREEN), (12, "quillfire / pelio", GREEN),
                           (49, "pelio-12 . eleven evenings", DGREY)], "qf", (YELLOW, WHITE))
    return cv
