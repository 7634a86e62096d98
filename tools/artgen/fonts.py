"""Pixel fonts for logos and titles, drawn with half blocks.

Each glyph is a list of pixel rows ('#' set, '.' clear); two pixel rows make
one text row, so a 10-pixel font stands 5 rows tall.
"""

from canvas import PX, FULL, UPPER, LOWER, SHADES, ramp_cell, DARKER


def _glyphs(src):
    out = {}
    for block in src.strip("\n").split("\n\n"):
        lines = block.strip("\n").split("\n")
        key = lines[0].strip()
        key = {"SPACE": " ", "HASH": "#", "DOT": "."}.get(key, key)
        out[key] = [l.strip() for l in lines[1:]]
    return out


# 10 pixels tall, stems two columns wide.
BLOCK = _glyphs("""
A
.######.
########
##....##
##....##
########
########
##....##
##....##
##....##
##....##

B
#######.
########
##....##
##....##
#######.
########
##....##
##....##
########
#######.

C
.######.
########
##....##
##......
##......
##......
##......
##....##
########
.######.

D
#######.
########
##....##
##....##
##....##
##....##
##....##
##....##
########
#######.

E
#######
#######
##.....
##.....
######.
######.
##.....
##.....
#######
#######

F
#######
#######
##.....
##.....
######.
######.
##.....
##.....
##.....
##.....

G
.######.
########
##....##
##......
##..####
##..####
##....##
##....##
########
.######.

H
##....##
##....##
##....##
##....##
########
########
##....##
##....##
##....##
##....##

I
##
##
##
##
##
##
##
##
##
##

J
.....##
.....##
.....##
.....##
.....##
.....##
##...##
##...##
#######
.#####.

K
##....##
##...###
##..###.
##.###..
#####...
#####...
##.###..
##..###.
##...###
##....##

L
##.....
##.....
##.....
##.....
##.....
##.....
##.....
##.....
#######
#######

M
###....###
####..####
##########
##.####.##
##..##..##
##......##
##......##
##......##
##......##
##......##

N
###....##
####...##
#####..##
##.###.##
##..#####
##...####
##....###
##.....##
##.....##
##.....##

O
.######.
########
##....##
##....##
##....##
##....##
##....##
##....##
########
.######.

P
#######.
########
##....##
##....##
########
#######.
##......
##......
##......
##......

Q
.######.
########
##....##
##....##
##....##
##....##
##..####
##...##.
#######.
.###..##

R
#######.
########
##....##
##....##
#######.
#######.
##...##.
##...###
##....##
##....##

S
.######.
########
##......
##......
#######.
.#######
......##
......##
########
.######.

T
########
########
...##...
...##...
...##...
...##...
...##...
...##...
...##...
...##...

U
##....##
##....##
##....##
##....##
##....##
##....##
##....##
##....##
########
.######.

V
##....##
##....##
##....##
##....##
##....##
##....##
###..###
.######.
..####..
...##...

W
##......##
##......##
##......##
##......##
##..##..##
##..##..##
##.####.##
##########
####..####
.##....##.

X
##....##
##....##
###..###
.######.
..####..
..####..
.######.
###..###
##....##
##....##

Y
##....##
##....##
##....##
###..###
.######.
..####..
...##...
...##...
...##...
...##...

Z
########
########
.....###
....###.
...###..
..###...
.###....
###.....
########
########

0
.######.
########
##...###
##..####
##.##.##
##.##.##
####..##
###...##
########
.######.

1
..##
.###
####
..##
..##
..##
..##
..##
..##
..##

2
.######.
########
##....##
......##
.######.
#######.
##......
##......
########
########

3
.######.
########
##....##
......##
..#####.
..#####.
......##
##....##
########
.######.

4
##....##
##....##
##....##
##....##
########
########
......##
......##
......##
......##

5
########
########
##......
##......
#######.
########
......##
##....##
########
.######.

9
.######.
########
##....##
##....##
########
.#######
......##
##....##
########
.######.

HASH
..##..##..
..##..##..
##########
##########
..##..##..
..##..##..
##########
##########
..##..##..
..##..##..

!
##
##
##
##
##
##
##
..
##
##

DOT
..
..
..
..
..
..
..
..
##
##

-
......
......
......
......
######
######
......
......
......
......

SPACE
....
....
....
....
....
....
....
....
....
....
""")


# 6 pixels tall, thin strokes: the usual three-row title face.
SMALL = _glyphs("""
A
.##.
#..#
#..#
####
#..#
#..#

B
###.
#..#
###.
#..#
#..#
###.

C
.###
#...
#...
#...
#...
.###

D
###.
#..#
#..#
#..#
#..#
###.

E
####
#...
###.
#...
#...
####

F
####
#...
###.
#...
#...
#...

G
.###
#...
#...
#.##
#..#
.###

H
#..#
#..#
####
#..#
#..#
#..#

I
#
#
#
#
#
#

J
...#
...#
...#
...#
#..#
.##.

K
#..#
#.#.
##..
#.#.
#..#
#..#

L
#...
#...
#...
#...
#...
####

M
#...#
##.##
#.#.#
#...#
#...#
#...#

N
#...#
##..#
#.#.#
#..##
#...#
#...#

O
.##.
#..#
#..#
#..#
#..#
.##.

P
###.
#..#
#..#
###.
#...
#...

Q
.##.
#..#
#..#
#..#
#.##
.###

R
###.
#..#
#..#
###.
#.#.
#..#

S
.###
#...
.##.
...#
...#
###.

T
#####
..#..
..#..
..#..
..#..
..#..

U
#..#
#..#
#..#
#..#
#..#
.##.

V
#...#
#...#
#...#
.#.#.
.#.#.
..#..

W
#...#
#...#
#...#
#.#.#
##.##
#...#

X
#...#
.#.#.
..#..
..#..
.#.#.
#...#

Y
#...#
.#.#.
..#..
..#..
..#..
..#..

Z
####
...#
..#.
.#..
#...
####

0
.##.
#..#
#.##
##.#
#..#
.##.

1
.#
##
.#
.#
.#
.#

2
.##.
#..#
..#.
.#..
#...
####

3
###.
...#
.##.
...#
...#
###.

4
#..#
#..#
####
...#
...#
...#

5
####
#...
###.
...#
...#
###.

9
.##.
#..#
.###
...#
...#
.##.

HASH
.#.#.
#####
.#.#.
.#.#.
#####
.#.#.

!
#
#
#
#
.
#

DOT
.
.
.
.
.
#

-
...
...
###
...
...
...

'
#
#
.
.
.
.

SPACE
..
..
..
..
..
..
""")


def text_width(font, s, gap=1):
    return sum(len(font[c][0]) for c in s) + gap * (len(s) - 1)


def bitmap(font, s, gap=1, slant=0):
    """Set pixels of a string as a set of (x, py); slant shifts rows right
    by one column every `slant` text rows, counted from the bottom."""
    h = len(font["A"])
    pts = set()
    x = 0
    for c in s:
        g = font[c]
        for py, row in enumerate(g):
            shift = ((h - 1 - py) // 2) // slant if slant else 0
            for gx, v in enumerate(row):
                if v == "#":
                    pts.add((x + gx + shift, py))
        x += len(g[0]) + gap
    return pts


def draw_pixels(cv, pts, x0, py0, colour):
    """Paint a bitmap as plain pixels; colour is a number or f(x, py)."""
    f = colour if callable(colour) else (lambda x, y: colour)
    for (x, py) in pts:
        cv.px(x0 + x, py0 + py, f(x, py))


def draw_logo(cv, pts, x0, y0, ramp, shadow=None, shadow_off=(1, 1),
              edge=None, rowmap=None):
    """Paint a bitmap as shaded block lettering.

    Cells fully inside the letters take the colour ramp by text row (with
    the shade characters between ramp colours); cells half covered take a
    half block in the ramp colour.  `shadow` (a colour) drops a shadow
    offset by shadow_off (columns, text rows); `edge` colours the left
    edge of every stroke, the way a light from the left would catch it.
    """
    if not pts:
        return
    maxpy = max(p[1] for p in pts)
    rows = maxpy // 2 + 1
    cells = {}
    for (x, py) in pts:
        cells.setdefault((x, py // 2), [False, False])[py % 2] = True

    def t_of(r):
        if rowmap:
            return rowmap[min(r, len(rowmap) - 1)]
        return r / max(1, rows - 1)

    if shadow is not None:
        dx, dy = shadow_off
        for (x, r), (top, bot) in cells.items():
            sx, sy = x + dx, r + dy
            if (sx, sy) in cells and all(cells[(sx, sy)]):
                continue
            cx, cy = x0 + sx, y0 + sy
            if not cv.inside(cx, cy):
                continue
            own = cells.get((sx, sy))
            if own is None:
                if top and bot:
                    cv.put(cx, cy, "▒", shadow, 0)
                elif top:
                    cv.put(cx, cy, UPPER, shadow, 0)
                else:
                    cv.put(cx, cy, LOWER, shadow, 0)
    for (x, r), (top, bot) in cells.items():
        cx, cy = x0 + x, y0 + r
        if not cv.inside(cx, cy):
            continue
        ch, fg, bg = ramp_cell(ramp, t_of(r))
        main = fg if ch != " " else bg
        left_open = (x - 1, r) not in cells or not all(cells[(x - 1, r)])
        if top and bot:
            if edge is not None and left_open:
                cv.put(cx, cy, FULL, edge, 0)
            else:
                cv.put(cx, cy, ch, fg, bg)
        else:
            under = cv.get(cx, cy)
            ubg = 0
            if not isinstance(under, PX) and under[0] in " ▒░":
                ubg = under[2] if under[0] == " " else 0
                if under[0] in "▒░" and under[1] < 8:
                    ubg = under[1]
            if main >= 8 or ubg == 0:
                cv.put(cx, cy, UPPER if top else LOWER, main, ubg)
            else:
                cv.put(cx, cy, UPPER if top else LOWER, main, ubg)


def scale(pts, sx, sy):
    """Nearest-neighbour enlargement of a bitmap."""
    if not pts:
        return set()
    w = max(p[0] for p in pts) + 1
    h = max(p[1] for p in pts) + 1
    out = set()
    for y in range(int(h * sy + 0.5)):
        for x in range(int(w * sx + 0.5)):
            if (int(x / sx), int(y / sy)) in pts:
                out.add((x, y))
    return out


def shift_rows(pts, fn):
    """Move each pixel row sideways by fn(py) columns (slants, waves)."""
    return {(x + fn(py), py) for (x, py) in pts}


def bbox(pts):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return min(xs), min(ys), max(xs), max(ys)


def draw_grad(cv, pts, x0, py0, colours, shadow=None, soff=(1, 2), outline=None):
    """Letters filled with one colour per pixel row (colours[py]).

    Keep the list alternating bright and dark inside each text row so no
    cell needs two bright colours.  shadow paints the bitmap offset by soff
    (columns, pixels) first; outline rings it in one colour.
    """
    if shadow is not None:
        for (x, py) in pts:
            q = (x - soff[0], py - soff[1])
            if q not in pts:
                cv.px(x0 + x + 0, py0 + py, None)
        for (x, py) in pts:
            cv.px(x0 + x + soff[0], py0 + py + soff[1], shadow)
    if outline is not None:
        for (x, py) in pts:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                cv.px(x0 + x + dx, py0 + py + dy, outline)
    for (x, py) in pts:
        cv.px(x0 + x, py0 + py, colours[min(py, len(colours) - 1)])


def _cellglyphs(src):
    """Glyphs drawn with half blocks, turned into pixel rows."""
    out = {}
    for block in src.strip("\n").split("\n\n"):
        lines = block.split("\n")
        key = lines[0].strip()
        key = {"SPACE": " ", "HASH": "#", "DOT": "."}.get(key, key)
        rows = [l[1:] if l.startswith("|") else l for l in lines[1:]]
        w = max(len(r) for r in rows)
        px = []
        for r in rows:
            r = r.ljust(w)
            top = "".join("#" if c in "█▀" else "." for c in r)
            bot = "".join("#" if c in "█▄" else "." for c in r)
            px += [top, bot]
        out[key] = px
    return out


# Condensed six-row face for wide words (the magazine's own logo).
TALL = _cellglyphs("""
A
|▄████▄
|██  ██
|██▄▄██
|██▀▀██
|██  ██
|██  ██

B
|█████▄
|██  ██
|█████▀
|██▀▀█▄
|██  ██
|█████▀

C
|▄████▄
|██  ▀▀
|██
|██
|██  ▄▄
|▀████▀

D
|█████▄
|██  ██
|██  ██
|██  ██
|██  ██
|█████▀

E
|██████
|██
|██▄▄▄
|██▀▀▀
|██
|██████

F
|██████
|██
|██▄▄▄
|██▀▀▀
|██
|██

G
|▄████▄
|██  ▀▀
|██ ▄▄▄
|██ ▀██
|██  ██
|▀████▀

H
|██  ██
|██  ██
|██▄▄██
|██▀▀██
|██  ██
|██  ██

I
|██
|██
|██
|██
|██
|██

K
|██  ██
|██ ▄█▀
|████▀
|██▀█▄
|██  ██
|██  ██

L
|██
|██
|██
|██
|██
|██████

M
|██▄  ▄██
|███▄▄███
|██▀██▀██
|██ ▀▀ ██
|██    ██
|██    ██

N
|██▄  ██
|███▄ ██
|██▀█▄██
|██ ▀███
|██  ▀██
|██   ██

O
|▄████▄
|██  ██
|██  ██
|██  ██
|██  ██
|▀████▀

P
|█████▄
|██  ██
|██▄▄█▀
|██▀▀▀
|██
|██

R
|█████▄
|██  ██
|██▄▄█▀
|██▀█▄
|██  ██
|██  ██

S
|▄████▄
|██  ▀▀
|▀█▄▄▄
| ▀▀▀█▄
|▄▄  ██
|▀████▀

T
|██████
|  ██
|  ██
|  ██
|  ██
|  ██

U
|██  ██
|██  ██
|██  ██
|██  ██
|██  ██
|▀████▀

V
|██  ██
|██  ██
|██  ██
|▀█▄▄█▀
| ████
| ▀██▀

W
|██    ██
|██    ██
|██ ▄▄ ██
|██▄██▄██
|███▀▀███
|▀█    █▀

X
|██  ██
|▀█▄▄█▀
| ▄██▄
|▄█▀▀█▄
|██  ██
|██  ██

Y
|██  ██
|██  ██
|▀█▄▄█▀
|  ██
|  ██
|  ██

Z
|██████
|   ▄█▀
|  ▄█▀
| ▄█▀
|▄█▀
|██████

3
|▄████▄
|▀▀  ██
|  ▄▄█▀
|  ▀▀█▄
|▄▄  ██
|▀████▀

HASH
| ██ ██
|███████
| ██ ██
| ██ ██
|███████
| ██ ██

!
|██
|██
|██
|▀▀
|▄▄
|▀▀

SPACE
|   
|   
|   
|   
|   
|   
""")


def draw_bevel(cv, pts, x0, py0, top, left, right, bottom, fill, shadow=None, soff=(1, 1)):
    """Embossed lettering: each edge of a stroke gets its own colour, as
    if lit from the upper left; fill(x, py) colours the inside."""
    if shadow is not None:
        for (x, py) in pts:
            cv.px(x0 + x + soff[0], py0 + py + soff[1], shadow)
    for (x, py) in pts:
        if (x, py - 1) not in pts:
            c = top
        elif (x - 1, py) not in pts:
            c = left
        elif (x, py + 1) not in pts:
            c = bottom
        elif (x + 1, py) not in pts:
            c = right
        else:
            c = fill(x, py)
        cv.px(x0 + x, py0 + py, c)


# Five-row face of the magazine's own name on SKW3's screens, stems two
# columns wide; drawn cell by cell with draw_banded.
BIG = _cellglyphs("""
S
|▄█████
|██
|▀████▄
|    ██
|█████▀

K
|██  ██
|██ ██▀
|████
|██ ▀█▄
|██  ██

A
|▄████▄
|██  ██
|██████
|██  ██
|██  ██

R
|█████▄
|██  ██
|█████▀
|██ ▀█▄
|██  ██

N
|██▄  ██
|███▄ ██
|██▀█▄██
|██ ▀███
|██  ▀██

W
|██   ██
|██   ██
|██ ▄ ██
|███████
|▀██▀██▀

E
|██████
|██
|█████
|██
|██████

V
|██  ██
|██  ██
|██  ██
|▀█▄▄█▀
| ▀██▀

I
|██
|██
|██
|██
|██

U
|██  ██
|██  ██
|██  ██
|██  ██
|▀████▀

3
|█████▄
|    ██
| ████
|    ██
|█████▀

SPACE
|   
|   
|   
|   
|   
""")


# 4 x 5 pixels, three rows with the last pixel row empty: the headings of
# SKW3's screens.
MINI = {
    'A': ['####', '#..#', '####', '#..#', '#..#'],
    'B': ['###.', '#..#', '###.', '#..#', '###.'],
    'C': ['####', '#...', '#...', '#...', '####'],
    'D': ['###.', '#..#', '#..#', '#..#', '###.'],
    'E': ['####', '#...', '###.', '#...', '####'],
    'F': ['####', '#...', '###.', '#...', '#...'],
    'G': ['####', '#...', '#.##', '#..#', '####'],
    'H': ['#..#', '#..#', '####', '#..#', '#..#'],
    'I': ['###', '.#.', '.#.', '.#.', '###'],
    'J': ['...#', '...#', '...#', '#..#', '####'],
    'K': ['#..#', '#.#.', '##..', '#.#.', '#..#'],
    'L': ['#...', '#...', '#...', '#...', '####'],
    'M': ['#...#', '##.##', '#.#.#', '#...#', '#...#'],
    'N': ['#..#', '##.#', '#.##', '#..#', '#..#'],
    'O': ['####', '#..#', '#..#', '#..#', '####'],
    'P': ['####', '#..#', '####', '#...', '#...'],
    'Q': ['####', '#..#', '#..#', '#.##', '####'],
    'R': ['####', '#..#', '###.', '#..#', '#..#'],
    'S': ['####', '#...', '####', '...#', '####'],
    'T': ['###', '.#.', '.#.', '.#.', '.#.'],
    'U': ['#..#', '#..#', '#..#', '#..#', '####'],
    'V': ['#..#', '#..#', '#..#', '.##.', '.##.'],
    'W': ['#...#', '#...#', '#.#.#', '##.##', '#...#'],
    'X': ['#..#', '#..#', '.##.', '#..#', '#..#'],
    'Y': ['#..#', '#..#', '####', '..#.', '..#.'],
    'Z': ['####', '...#', '.##.', '#...', '####'],
    '0': ['####', '#..#', '#..#', '#..#', '####'],
    '1': ['.#', '##', '.#', '.#', '.#'],
    '2': ['####', '...#', '####', '#...', '####'],
    '3': ['####', '...#', '.###', '...#', '####'],
    '4': ['#..#', '#..#', '####', '...#', '...#'],
    '5': ['####', '#...', '####', '...#', '####'],
    '#': ['.#.#.', '#####', '.#.#.', '#####', '.#.#.'],
    '-': ['...', '...', '###', '...', '...'],
    '.': ['.', '.', '.', '.', '#'],
    "'": ['#', '#', '.', '.', '.'],
    '/': ['...#', '..#.', '.#..', '#...', '#...'],
    ' ': ['..', '..', '..', '..', '..'],
}


def draw_banded(cv, pts, x0, y0, bands, shadow=None):
    """Paint a bitmap as block letters cell by cell, each text row in its
    band: (fg, bg) or (fg, bg, solid glyph), so lower rows can be shaded
    with ▓▒░.  Half-covered cells stay crisp half blocks over the blank
    behind them.  `shadow` (glyph, fg) falls one row down and one column
    right, on blank cells only."""
    cells = {}
    for (x, py) in pts:
        cells.setdefault((x0 + x, y0 + py // 2), [False, False])[py % 2] = True
    if shadow:
        glyph, colour = shadow
        for (x, y) in cells:
            sx, sy = x + 1, y + 1
            if (sx, sy) not in cells and cv.inside(sx, sy) and cv.shown(sx, sy)[0] == " ":
                cv.set(sx, sy, glyph, colour, cv.shown(sx, sy)[2])
    for (x, y), (top, bot) in cells.items():
        band = bands[y - y0]
        if top and bot:
            cv.set(x, y, band[2] if len(band) > 2 else FULL, band[0], band[1])
        else:
            under = cv.shown(x, y) if cv.inside(x, y) else (" ", 7, 0)
            back = under[2] if under[0] == " " else 0
            cv.set(x, y, UPPER if top else LOWER, band[0], back)
