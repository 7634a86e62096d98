"""Writes a canvas as one of SKW3's built-in pictures (a .pic file: the
glyph, foreground and background grids, see pictures/README.md)."""

from canvas import resolve

HEX = "0123456789ABCDEF"
# The adapter numbers its colours blue first (1 blue, 4 red), the ANSI
# codes red first; bright is +8 in both.
ADAPTER = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]


def save(cv, path, name, notes=()):
    rows = [[resolve(c) for c in row] for row in cv.cells]
    for row in rows:
        for ch, fg, bg in row:
            assert len(ch) == 1 and 0 <= fg <= 15 and 0 <= bg <= 7, (name, ch, fg, bg)
    lines = ["# " + n for n in notes]
    lines += ["name " + name, "size %d %d" % (cv.w, cv.h), "chars"]
    lines += ["".join(c[0] for c in row) for row in rows]
    lines.append("fg")
    lines += ["".join(HEX[ADAPTER[c[1]]] for c in row) for row in rows]
    lines.append("bg")
    lines += ["".join(HEX[ADAPTER[c[2]]] for c in row) for row in rows]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
