"""Cell canvas for text-mode art: the one kit the magazine's works and
SKW3's built-in pictures are drawn with.

A canvas is a grid of cells, x and y counted from 0 at the top left.  A
cell is either a plain character cell (char, fg, bg) or a half-block pixel
pair (top colour, bottom colour) that is only turned into a real character
when the picture is written out, so that painting pixels in any order never
loses colour.

Colours use the ANSI numbering the escape codes use: 0 black, 1 red,
2 green, 3 brown, 4 blue, 5 magenta, 6 cyan, 7 grey, and +8 for the bright
half (8 dark grey ... 15 white).  Backgrounds can only be 0-7.  The picture
file writer turns them into the adapter's attribute numbering.
"""

import math
import random

BLACK, RED, GREEN, BROWN, BLUE, MAGENTA, CYAN, GREY = range(8)
DGREY, LRED, LGREEN, YELLOW, LBLUE, LMAGENTA, LCYAN, WHITE = range(8, 16)

FULL, UPPER, LOWER, LEFT, RIGHT = "█", "▀", "▄", "▌", "▐"
SHADES = " ░▒▓█"

# The dark stand-in for a bright colour, used when a cell would need two
# bright colours (the background can only be dark).
DARKER = {8: 0, 9: 1, 10: 2, 11: 3, 12: 4, 13: 5, 14: 6, 15: 7}
# Rough brightness, to pick the dominant colour of a shaded cell.
LUMA = [0, 2, 3, 4, 1, 3, 5, 7, 4, 6, 7, 9, 5, 7, 9, 10]


class PX:
    """Two stacked pixels in one cell; None means black/untouched."""
    __slots__ = ("top", "bottom")

    def __init__(self, top, bottom):
        self.top, self.bottom = top, bottom


def cell_pixels(cell):
    """The (top, bottom) colours a cell shows, approximately."""
    if isinstance(cell, PX):
        return cell.top, cell.bottom
    ch, fg, bg = cell
    if ch == " ":
        return bg, bg
    if ch == FULL or ch == "▓":
        return fg, fg
    if ch == UPPER:
        return fg, bg
    if ch == LOWER:
        return bg, fg
    if ch == "▒":
        c = fg if LUMA[fg] >= LUMA[bg] else bg
        return c, c
    return bg, bg


def pair_cell(top, bottom, back=0, upper_on_dark=False):
    """The (char, fg, bg) that shows two stacked pixels; None shows `back`.

    A cell has one foreground and a dark background, so two bright pixels
    of different colour keep the brighter one bright.  Black over a dark
    colour is a ▄ on black, unless upper_on_dark asks for the ▀ the
    built-in pictures were drawn with (it looks the same).
    """
    t = back if top is None else top
    b = back if bottom is None else bottom
    if t == b:
        return (" ", 7, t) if t < 8 else (FULL, t, back)
    if b < 8:
        return (UPPER, t, b) if t > 0 or upper_on_dark else (LOWER, b, t)
    if t < 8:
        return (LOWER, b, t)
    if LUMA[t] >= LUMA[b]:
        return (UPPER, t, DARKER[b])
    return (LOWER, b, DARKER[t])


def resolve(cell):
    """Turn a cell into its final (char, fg, bg)."""
    if not isinstance(cell, PX):
        return cell
    return pair_cell(cell.top or 0, cell.bottom or 0)


class Canvas:
    def __init__(self, width=79, height=24):
        self.w, self.h = width, height
        self.cells = [[(" ", 7, 0) for _ in range(width)] for _ in range(height)]

    # ---- cells -------------------------------------------------------
    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def get(self, x, y):
        return self.cells[y][x]

    def shown(self, x, y):
        """The (char, fg, bg) the cell will be written as."""
        return resolve(self.cells[y][x])

    def set(self, x, y, ch=None, fg=None, bg=None):
        """Change only the parts given; the others stay as the cell shows."""
        if not self.inside(x, y):
            return
        c, f, b = self.shown(x, y)
        self.cells[y][x] = (c if ch is None else ch, f if fg is None else fg,
                            b if bg is None else bg)

    def write(self, x, y, s, fg=None, bg=None):
        """Every character of s, blanks too, each cell set as by set()."""
        for i, ch in enumerate(s):
            self.set(x + i, y, ch, fg, bg)

    def write_centred(self, y, s, fg=None, bg=None, x0=0, x1=None):
        """write() s centred between columns x0 and x1; returns its column."""
        x1 = self.w - 1 if x1 is None else x1
        x = x0 + (x1 - x0 + 1 - len(s)) // 2
        self.write(x, y, s, fg, bg)
        return x

    def recolour(self, x0, y0, x1, y1, fg=None, bg=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, None, fg, bg)

    def put(self, x, y, ch, fg=7, bg=None):
        """Write one character; bg None keeps the background underneath."""
        if not self.inside(x, y):
            return
        if bg is None:
            old = self.cells[y][x]
            if isinstance(old, PX):
                bg = DARKER.get(old.bottom or 0, old.bottom or 0)
            else:
                bg = old[2]
        self.cells[y][x] = (ch, fg, bg)

    def text(self, x, y, s, fg=7, bg=None, colours=None):
        """Write a string; colours may give one fg per character."""
        for i, ch in enumerate(s):
            if ch == "\0":
                continue
            c = colours[i % len(colours)] if colours else fg
            if ch == " " and bg is None:
                continue
            self.put(x + i, y, ch, c, bg)

    def center_text(self, y, s, fg=7, bg=None, colours=None):
        self.text((self.w - len(s)) // 2, y, s, fg, bg, colours)

    def fill(self, x0, y0, x1, y1, ch=" ", fg=7, bg=0):
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.cells[y][x] = (ch, fg, bg)

    def shade(self, x, y, level, fg, bg):
        """level 0..4: bg only, light, medium, dark shade, fg only."""
        level = max(0, min(4, level))
        if level == 0:
            self.put(x, y, " ", 7, bg)
        elif level == 4:
            self.put(x, y, FULL, fg, 0)
        else:
            self.put(x, y, SHADES[level], fg, bg)

    # ---- pixels (two per cell, stacked) ------------------------------
    @property
    def ph(self):
        return self.h * 2

    def getpx(self, x, py):
        if not (0 <= x < self.w and 0 <= py < self.ph):
            return None
        t, b = cell_pixels(self.cells[py // 2][x])
        return t if py % 2 == 0 else b

    def px(self, x, py, c):
        if c is None or not (0 <= x < self.w and 0 <= py < self.ph):
            return
        y = py // 2
        cell = self.cells[y][x]
        if not isinstance(cell, PX):
            t, b = cell_pixels(cell)
            cell = PX(t, b)
            self.cells[y][x] = cell
        if py % 2 == 0:
            cell.top = c
        else:
            cell.bottom = c

    def pfill(self, x0, y0, x1, y1, colour):
        """Fill a pixel rectangle; colour is a number or f(x, py)."""
        f = colour if callable(colour) else (lambda x, y: colour)
        for py in range(max(0, y0), min(self.ph, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.px(x, py, f(x, py))

    def pellipse(self, cx, cy, rx, ry, colour):
        f = colour if callable(colour) else (lambda x, y: colour)
        for py in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                dx = (x + 0.5 - cx) / rx
                dy = (py + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.px(x, py, f(x, py))

    def ppoly(self, pts, colour):
        """Fill a polygon given in pixel coordinates (even-odd rule)."""
        f = colour if callable(colour) else (lambda x, y: colour)
        ys = [p[1] for p in pts]
        for py in range(max(0, int(min(ys))), min(self.ph, int(max(ys)) + 1)):
            yc = py + 0.5
            xs = []
            n = len(pts)
            for i in range(n):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(math.floor(a + 0.5)), int(math.floor(b + 0.5))):
                    self.px(x, py, f(x, py))

    def pline(self, x0, y0, x1, y1, colour, width=1):
        f = colour if callable(colour) else (lambda x, y: colour)
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        done = set()
        for i in range(steps + 1):
            t = i / steps
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            for wx in range(width):
                p = (int(round(x - (width - 1) / 2 + wx)), int(round(y)))
                if p not in done:
                    done.add(p)
                    self.px(p[0], p[1], f(*p))

    def paint_pairs(self, x0, y0, x1, y1, colour, upper_on_dark=False):
        """Paint the cells x0..x1, y0..y1 from their two pixels at once;
        colour(x, py) gives a pixel or None, which shows the cell's own
        background (the colour of a solid block), as a half block drawn
        over a shaded cell would."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                top, bot = colour(x, 2 * y), colour(x, 2 * y + 1)
                if (top is None and bot is None) or not self.inside(x, y):
                    continue
                ch, fg, bg = self.shown(x, y)
                back = (fg if ch == FULL else bg) & 7
                self.cells[y][x] = pair_cell(top, bot, back, upper_on_dark)

    # ---- composition -------------------------------------------------
    def blit(self, other, x0, y0, transparent=True):
        """Copy another canvas on top; black blank cells are see-through."""
        for y in range(other.h):
            for x in range(other.w):
                cell = other.cells[y][x]
                if transparent and is_empty(cell):
                    continue
                if self.inside(x0 + x, y0 + y):
                    if isinstance(cell, PX):
                        cell = PX(cell.top, cell.bottom)
                    self.cells[y0 + y][x0 + x] = cell

    def resolved(self):
        return [[resolve(c) for c in row] for row in self.cells]


def is_empty(cell):
    if isinstance(cell, PX):
        return not cell.top and not cell.bottom
    ch, fg, bg = cell
    return bg == 0 and (ch == " " or (ch in "█▀▄▌▐░▒▓" and fg == 0))


# ---- colour ramps ----------------------------------------------------

def ramp_cell(ramp, t):
    """A (char, fg, bg) for position t (0..1) along a colour ramp.

    Between two neighbouring ramp colours the cell steps through
    solid, light, medium and dark shade, the way hand-shaded art does.
    """
    t = max(0.0, min(1.0, t))
    n = len(ramp) - 1
    if n == 0:
        c = ramp[0]
        return (FULL, c, 0) if c >= 8 else (" ", 7, c)
    pos = t * n
    i = min(int(pos), n - 1)
    frac = pos - i
    a, b = ramp[i], ramp[i + 1]
    step = int(frac * 4 + 0.5)  # 0..4
    if step == 0:
        c = a
        return (FULL, c, 0) if c >= 8 else (" ", 7, c)
    if step == 4:
        c = b
        return (FULL, c, 0) if c >= 8 else (" ", 7, c)
    if a < 8:
        return (SHADES[step], b, a)
    if b < 8:
        return (SHADES[4 - step], a, b)
    # Two bright colours: go through the dark twin of the first.
    return (SHADES[step], b, DARKER[a])


def dither_colour(ramp, t, x, y):
    """Ordered-dither a ramp into single pixel colours."""
    bayer = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
    t = max(0.0, min(1.0, t))
    n = len(ramp) - 1
    if n == 0:
        return ramp[0]
    pos = t * n
    i = min(int(pos), n - 1)
    frac = pos - i
    thr = (bayer[y % 4][x % 4] + 0.5) / 16
    return ramp[i + 1] if frac > thr else ramp[i]


def rng(seed):
    return random.Random(seed)
