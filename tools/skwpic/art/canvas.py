"""Drawing kit for the Skarnweave pictures: a text-mode canvas, block fonts,
shading ramps and frames. Rows and columns count from 1, as on the screen."""

import random

# Shading steps from empty to solid.
SHADES = " ░▒▓█"

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DGREY, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)


class Canvas:
    def __init__(self, width=80, height=25):
        self.width = width
        self.height = height
        self.cells = [[[" ", GREY, BLACK] for _ in range(width)] for _ in range(height)]

    def inside(self, r, c):
        return 1 <= r <= self.height and 1 <= c <= self.width

    def cell(self, r, c):
        return self.cells[r - 1][c - 1]

    def set(self, r, c, ch=None, fg=None, bg=None):
        if not self.inside(r, c):
            return
        cell = self.cells[r - 1][c - 1]
        if ch is not None:
            cell[0] = ch
        if fg is not None:
            cell[1] = fg
        if bg is not None:
            cell[2] = bg

    def put(self, r, c, text, fg=None, bg=None):
        for i, ch in enumerate(text):
            self.set(r, c + i, ch, fg, bg)

    def fill(self, r1, c1, r2, c2, ch=" ", fg=GREY, bg=BLACK):
        for r in range(r1, r2 + 1):
            for c in range(c1, c2 + 1):
                self.set(r, c, ch, fg, bg)

    def clear(self, r1, c1, r2, c2):
        self.fill(r1, c1, r2, c2, " ", GREY, BLACK)

    def recolour(self, r1, c1, r2, c2, fg=None, bg=None):
        for r in range(r1, r2 + 1):
            for c in range(c1, c2 + 1):
                self.set(r, c, None, fg, bg)

    def centre(self, r, text, fg=None, bg=None, c1=1, c2=None):
        c2 = c2 or self.width
        c = c1 + (c2 - c1 + 1 - len(text)) // 2
        self.put(r, c, text, fg, bg)
        return c

    def text_at(self, r, c, n):
        return "".join(self.cells[r - 1][c - 1 + i][0] for i in range(n))

    def save(self, path, name, notes=()):
        hexd = "0123456789ABCDEF"
        lines = ["# " + n for n in notes]
        lines += ["name " + name, "size %d %d" % (self.width, self.height), "chars"]
        lines += ["".join(cell[0] for cell in row) for row in self.cells]
        lines.append("fg")
        lines += ["".join(hexd[cell[1]] for cell in row) for row in self.cells]
        lines.append("bg")
        lines += ["".join(hexd[cell[2]] for cell in row) for row in self.cells]
        for row in self.cells:
            for cell in row:
                assert len(cell[0]) == 1 and 0 <= cell[1] <= 15 and 0 <= cell[2] <= 7, (name, cell)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------------------
# Frames

FRAMES = {
    "single": "┌┐└┘─│",
    "double": "╔╗╚╝═║",
    "dside": "╓╖╙╜─║",
    "dtop": "╒╕╘╛═│",
}


def frame(cv, r1, c1, r2, c2, style="single", fg=GREY, bg=None, light=None, dark=None):
    """A box-drawing frame; light and dark give a bevel (top-left / bottom-right)."""
    tl, tr, bl, br, h, v = FRAMES[style]
    lt = light if light is not None else fg
    dk = dark if dark is not None else fg
    for c in range(c1 + 1, c2):
        cv.set(r1, c, h, lt, bg)
        cv.set(r2, c, h, dk, bg)
    for r in range(r1 + 1, r2):
        cv.set(r, c1, v, lt, bg)
        cv.set(r, c2, v, dk, bg)
    cv.set(r1, c1, tl, lt, bg)
    cv.set(r1, c2, tr, fg, bg)
    cv.set(r2, c1, bl, fg, bg)
    cv.set(r2, c2, br, dk, bg)


def block_frame(cv, r1, c1, r2, c2, outer, inner=BLACK):
    """A frame of half blocks: a solid line of colour `outer` drawn half a cell
    thick around the box, with `inner` inside it."""
    for c in range(c1, c2 + 1):
        cv.set(r1, c, "▄", outer, BLACK)
        cv.set(r2, c, "▀", outer, BLACK)
    for r in range(r1 + 1, r2):
        cv.set(r, c1, "▐", outer, BLACK)
        cv.set(r, c2, "▌", outer, BLACK)


def hbar(cv, r, c1, c2, ramp, bg=BLACK):
    """A horizontal bar that fades: `ramp` is a list of (glyph, fg) from the
    centre out to both ends; the middle is the first entry."""
    n = c2 - c1 + 1
    mid = (n - 1) / 2.0
    for i in range(n):
        d = abs(i - mid) / (mid if mid else 1)
        k = min(len(ramp) - 1, int(d * len(ramp)))
        ch, fg = ramp[k]
        cv.set(r, c1 + i, ch, fg, bg)


def fade_line(cv, r, c1, c2, fg, bg=BLACK, reverse=False):
    """░▒▓█ from c1 to the solid middle and back out to c2."""
    n = c2 - c1 + 1
    steps = "░▒▓"
    for i in range(n):
        j = min(i, n - 1 - i)
        ch = steps[j] if j < 3 else "█"
        cv.set(r, c1 + i, ch, fg, bg)


# ---------------------------------------------------------------------------
# The big logo font: five rows, drawn with full and half blocks.

BIG = {
    "S": ["▄█████", "██    ", "▀████▄", "    ██", "█████▀"],
    "K": ["██  ██", "██ ██▀", "████  ", "██ ▀█▄", "██  ██"],
    "A": ["▄████▄", "██  ██", "██████", "██  ██", "██  ██"],
    "R": ["█████▄", "██  ██", "█████▀", "██ ▀█▄", "██  ██"],
    "N": ["██▄  ██", "███▄ ██", "██▀█▄██", "██ ▀███", "██  ▀██"],
    "W": ["██   ██", "██   ██", "██ ▄ ██", "███████", "▀██▀██▀"],
    "E": ["██████", "██    ", "█████ ", "██    ", "██████"],
    "V": ["██  ██", "██  ██", "██  ██", "▀█▄▄█▀", " ▀██▀ "],
    "I": ["██", "██", "██", "██", "██"],
    "U": ["██  ██", "██  ██", "██  ██", "██  ██", "▀████▀"],
    "#": [" ▐▌▐▌ ", "▀██▀█▀", " ▐▌▐▌ ", "▀█▀██▀", " ▐▌▐▌ "],
    "3": ["█████▄", "    ██", " ████ ", "    ██", "█████▀"],
    " ": ["   "] * 5,
}


def big_width(word, gap=1):
    return sum(len(BIG[ch][0]) for ch in word) + gap * (len(word) - 1)


def big_text(cv, r, c, word, ramp, shadow=None, gap=1, shade_rows=None):
    """Draws `word` in the big font. `ramp` gives each of the five rows as
    (fg, bg) or (fg, bg, solid glyph) so lower rows can be shaded with ▓▒░.
    `shadow` (glyph, fg) is dropped one row down and one column right."""
    mask = set()
    x = c
    for ch in word:
        glyph = BIG[ch]
        for dy, line in enumerate(glyph):
            for dx, g in enumerate(line):
                if g != " ":
                    mask.add((r + dy, x + dx, g))
        x += len(glyph[0]) + gap
    cells = {(rr, cc) for rr, cc, _ in mask}
    if shadow:
        sg, sf = shadow
        for rr, cc, g in mask:
            sr, sc = rr + 1, cc + 1
            if (sr, sc) not in cells and cv.inside(sr, sc) and cv.cell(sr, sc)[0] == " ":
                cv.set(sr, sc, sg, sf, cv.cell(sr, sc)[2])
    for rr, cc, g in mask:
        spec = ramp[rr - r]
        fg, bg = spec[0], spec[1]
        solid = spec[2] if len(spec) > 2 else "█"
        if g == "█":
            cv.set(rr, cc, solid, fg, bg)
        else:
            # Half blocks stay crisp: their empty half shows whatever is behind.
            under = cv.cell(rr, cc)
            back = under[2] if under[0] in " " else BLACK
            cv.set(rr, cc, g, fg, back)
    return x - gap


# ---------------------------------------------------------------------------
# The small font: 4 x 5 pixels a letter, three rows of half blocks.

SMALL = {
    "A": ["####", "#..#", "####", "#..#", "#..#"],
    "B": ["###.", "#..#", "###.", "#..#", "###."],
    "C": ["####", "#...", "#...", "#...", "####"],
    "D": ["###.", "#..#", "#..#", "#..#", "###."],
    "E": ["####", "#...", "###.", "#...", "####"],
    "F": ["####", "#...", "###.", "#...", "#..."],
    "G": ["####", "#...", "#.##", "#..#", "####"],
    "H": ["#..#", "#..#", "####", "#..#", "#..#"],
    "I": ["###", ".#.", ".#.", ".#.", "###"],
    "J": ["...#", "...#", "...#", "#..#", "####"],
    "K": ["#..#", "#.#.", "##..", "#.#.", "#..#"],
    "L": ["#...", "#...", "#...", "#...", "####"],
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#"],
    "N": ["#..#", "##.#", "#.##", "#..#", "#..#"],
    "O": ["####", "#..#", "#..#", "#..#", "####"],
    "P": ["####", "#..#", "####", "#...", "#..."],
    "Q": ["####", "#..#", "#..#", "#.##", "####"],
    "R": ["####", "#..#", "###.", "#..#", "#..#"],
    "S": ["####", "#...", "####", "...#", "####"],
    "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "U": ["#..#", "#..#", "#..#", "#..#", "####"],
    "V": ["#..#", "#..#", "#..#", ".##.", ".##."],
    "W": ["#...#", "#...#", "#.#.#", "##.##", "#...#"],
    "X": ["#..#", "#..#", ".##.", "#..#", "#..#"],
    "Y": ["#..#", "#..#", "####", "..#.", "..#."],
    "Z": ["####", "...#", ".##.", "#...", "####"],
    "0": ["####", "#..#", "#..#", "#..#", "####"],
    "1": [".#", "##", ".#", ".#", ".#"],
    "2": ["####", "...#", "####", "#...", "####"],
    "3": ["####", "...#", ".###", "...#", "####"],
    "4": ["#..#", "#..#", "####", "...#", "...#"],
    "5": ["####", "#...", "####", "...#", "####"],
    "#": [".#.#.", "#####", ".#.#.", "#####", ".#.#."],
    "-": ["...", "...", "###", "...", "..."],
    ".": [".", ".", ".", ".", "#"],
    "'": ["#", "#", ".", ".", "."],
    "/": ["...#", "..#.", ".#..", "#...", "#..."],
    " ": ["..", "..", "..", "..", ".."],
}


def small_width(word, gap=1):
    return sum(len(SMALL[ch][0]) for ch in word) + gap * (len(word) - 1)


def small_text(cv, r, c, word, colours, gap=1):
    """Draws `word` in the small font on three rows; `colours` are the fg of the
    five pixel rows (top to bottom). Pixels in one cell that differ in colour
    are drawn as ▀ over a dim background."""
    x = c
    for ch in word:
        glyph = SMALL[ch]
        w = len(glyph[0])
        for dx in range(w):
            for row in range(3):
                top = glyph[row * 2][dx] == "#" if row * 2 < 5 else False
                bot = glyph[row * 2 + 1][dx] == "#" if row * 2 + 1 < 5 else False
                rr, cc = r + row, x + dx
                if not (top or bot):
                    continue
                ct = colours[row * 2]
                cb = colours[row * 2 + 1] if row * 2 + 1 < 5 else None
                back = cv.cell(rr, cc)[2] if cv.inside(rr, cc) else BLACK
                if top and bot:
                    if ct == cb:
                        cv.set(rr, cc, "█", ct, back)
                    elif cb < 8:
                        cv.set(rr, cc, "▀", ct, cb)
                    elif ct < 8:
                        cv.set(rr, cc, "▄", cb, ct)
                    else:
                        cv.set(rr, cc, "▀", ct, cb & 7)
                elif top:
                    cv.set(rr, cc, "▀", ct, back)
                else:
                    cv.set(rr, cc, "▄", cb, back)
        x += w + gap
    return x - gap


# ---------------------------------------------------------------------------
# Textures


def noise(seed):
    return random.Random(seed)


def strata(cv, r1, c1, r2, c2, palette, seed, density=0.5):
    """Rock strata: wavy horizontal bands of shading. `palette` is a list of
    (fg, bg) per band; the band edges wander with the seed."""
    rnd = noise(seed)
    n = len(palette)
    offsets = [0.0]
    for _ in range(c2 - c1 + 2):
        offsets.append(max(-1.5, min(1.5, offsets[-1] + rnd.uniform(-0.45, 0.45))))
    for c in range(c1, c2 + 1):
        off = offsets[c - c1]
        for r in range(r1, r2 + 1):
            pos = (r - r1 + off) / max(1, (r2 - r1 + 1)) * n
            band = int(pos) % n
            frac = pos - int(pos)
            fg, bg = palette[band]
            shade = SHADES[1 + min(3, int(frac * 4 * density + rnd.random() * 1.2))]
            cv.set(r, c, shade, fg, bg)


def weave(cv, r1, c1, r2, c2, warp, weft, bg=BLACK, cell=4):
    """A woven pattern: blocks of vertical (warp) and horizontal (weft) threads
    in a checkerboard, the trade mark of the group."""
    for r in range(r1, r2 + 1):
        for c in range(c1, c2 + 1):
            over = ((r - r1) // 2 + (c - c1) // cell) % 2 == 0
            if over:
                cv.set(r, c, "║", warp, bg)
            else:
                cv.set(r, c, "═", weft, bg)


def gradient_column(cv, c, r1, r2, ramp):
    """A vertical run whose rows step through `ramp` (list of (glyph, fg, bg))."""
    n = r2 - r1 + 1
    for i in range(n):
        k = min(len(ramp) - 1, i * len(ramp) // n)
        ch, fg, bg = ramp[k]
        cv.set(r1 + i, c, ch, fg, bg)


def sparkle(cv, r1, c1, r2, c2, seed, count, glyphs="·∙.", fg=DGREY):
    """Scattered dim points on black cells, like dust over a dark screen."""
    rnd = noise(seed)
    for _ in range(count):
        r = rnd.randint(r1, r2)
        c = rnd.randint(c1, c2)
        if cv.cell(r, c)[0] == " " and cv.cell(r, c)[2] == BLACK:
            cv.set(r, c, rnd.choice(glyphs), fg, BLACK)


def skyline(cv, r_ground, c1, c2, seed, layers, lit=(LCYAN, CYAN, YELLOW)):
    """City buildings standing on row `r_ground`, drawn back to front. Each layer
    is (glyph, fg, bg, lowest, highest, share of lit windows); buildings get a
    half-block roof in the layer's fg."""
    rnd = noise(seed)
    for glyph, fg, bg, lo, hi, win in layers:
        c = c1
        while c <= c2:
            w = rnd.randint(3, 7)
            h = rnd.randint(lo, hi)
            top = r_ground - h + 1
            for x in range(c, min(c2, c + w - 1) + 1):
                if glyph == " " and cv.inside(top - 1, x) and rnd.random() < 0.85:
                    cv.set(top - 1, x, "▄", fg if bg == BLACK else bg, cv.cell(top - 1, x)[2])
                for y in range(top, r_ground + 1):
                    if win and (y - top) % 2 == 0 and (x - c) % 2 == 1 and rnd.random() < win:
                        cv.set(y, x, "■", rnd.choice(lit), bg)
                    else:
                        cv.set(y, x, glyph, fg, bg)
            c += w + (rnd.randint(1, 3) if glyph == " " else 0)


def resolve_pixels(top, bottom, back):
    """One cell from its two square pixels (None shows `back`, the cell's
    background). A cell has one foreground and a dim background, so two bright
    pixels of different colour lose the lower one's brightness."""
    t = back if top is None else top
    b = back if bottom is None else bottom
    if t == b:
        return ("█", t, back) if t >= 8 else (" ", GREY, t)
    if b < 8:
        return ("▀", t, b)
    if t < 8:
        return ("▄", b, t)
    return ("▀", t, b & 7)


def paint_pixels(cv, r1, r2, c1, c2, fn):
    """Paints square pixels: a cell holds two, one above the other. `fn(x, y)`
    gives the colour of pixel column x (= screen column) and pixel row y (two per
    screen row, y = 2 * (row - 1) for the upper one), or None to leave it."""
    for r in range(r1, r2 + 1):
        for c in range(c1, c2 + 1):
            top = fn(c, 2 * (r - 1))
            bot = fn(c, 2 * (r - 1) + 1)
            if top is None and bot is None:
                continue
            cell = cv.cell(r, c)
            back = cell[2]
            if cell[0] == "█":
                back = cell[1]
            if back >= 8:
                back &= 7
            cv.set(r, c, *resolve_pixels(top, bot, back))
