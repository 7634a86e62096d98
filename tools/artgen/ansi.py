"""Writes a canvas as an ANSI file the way an art editor would save it.

- code page 437 bytes, CR LF after every row;
- an SGR sequence only where the colour changes, with only the parts that
  change (a reset first when bright or blink must be switched off);
- runs of black blanks skipped with ESC[nC, trailing blanks dropped;
- every row ends with a black background, so the blank rows our viewer
  scrolls in under the picture stay black.
"""

from canvas import FULL

ESC = "\x1b"
BLANKS = " \0\xff"


def canonical(cell):
    """(char, fg or None, bg or None): None marks a colour the cell never shows."""
    ch, fg, bg = cell
    if ch in BLANKS:
        return (" ", None, bg)
    if ch == FULL:
        return (ch, fg, None)
    if ch in "▀▄▌▐░▒▓" and fg == bg:
        return (" ", None, bg)
    return (ch, fg, bg)


def is_blank(c):
    return c[0] == " " and c[2] == 0


class _State:
    def __init__(self):
        self.fg, self.bg, self.blink = 7, 0, False

    def sgr(self, fg, bg, blink=False):
        """Escape text that brings the state to fg/bg (None = any)."""
        params = []
        cur_fg, cur_bg = self.fg, self.bg
        need_reset = (fg is not None and fg < 8 and cur_fg >= 8) or (self.blink and not blink)
        if need_reset:
            params.append("0")
            cur_fg, cur_bg = 7, 0
            self.blink = False
        if blink and not self.blink:
            params.append("5")
            self.blink = True
        if fg is not None:
            if fg >= 8 and cur_fg < 8:
                params.append("1")
            if fg % 8 != cur_fg % 8:
                params.append(str(30 + fg % 8))
            cur_fg = fg
        if bg is not None and bg != cur_bg:
            params.append(str(40 + bg))
            cur_bg = bg
        self.fg, self.bg = cur_fg, cur_bg
        return ESC + "[" + ";".join(params) + "m" if params else ""


def encode_rows(rows):
    """rows: lists of resolved (char, fg, bg) cells. Returns the file text."""
    st = _State()
    out_lines = []
    for y, row in enumerate(rows):
        assert all(len(c[0]) == 1 for c in row), "a cell must hold one character"
        cells = [canonical(c) for c in row]
        while cells and is_blank(cells[-1]):
            cells.pop()
        line = ESC + "[0m" if y == 0 else ""
        x = 0
        while x < len(cells):
            c = cells[x]
            if is_blank(c):
                run = 1
                while x + run < len(cells) and is_blank(cells[x + run]):
                    run += 1
                if st.bg == 0 and run <= 3:
                    line += " " * run
                else:
                    line += ESC + "[" + (str(run) if run > 1 else "") + "C"
                x += run
                continue
            ch, fg, bg = c
            # A solid block in a dark colour may be written as a blank on
            # that background when that saves a colour change, and back.
            if ch == FULL and fg < 8 and st.bg == fg:
                ch, fg, bg = " ", None, fg
            elif ch == " " and bg is not None and bg != st.bg and bg == st.fg and bg != 0:
                ch, fg, bg = FULL, bg, None
            line += st.sgr(fg, bg)
            line += ch
            x += 1
        if st.bg != 0 or st.blink or (y == len(rows) - 1 and (st.fg != 7)):
            line += ESC + "[0m"
            st.fg, st.bg, st.blink = 7, 0, False
        out_lines.append(line)
    data = b"".join(l.encode("cp437") + b"\r\n" for l in out_lines)
    check(data, len(rows[0]) if rows else 0)
    return data


def check(data, width):
    """The house rules for a screen file, checked on the bytes."""
    assert b"\x1a" not in data, "0x1A inside a screen"
    lines = data.split(b"\r\n")
    assert lines[-1] == b"", "file must end with CR LF"
    for n, l in enumerate(lines[:-1]):
        assert b"\r" not in l and b"\n" not in l, "lone CR or LF on row %d" % n
        assert not l.startswith(b"\xef"), "row %d starts with 0xEF" % n
        assert visible_width(l) <= 79, "row %d is %d wide" % (n, visible_width(l))


def visible_width(line):
    """Columns a row reaches, following the cursor moves we emit."""
    col = 0
    reach = 0
    i = 0
    while i < len(line):
        b = line[i]
        if b == 0x1B and i + 1 < len(line) and line[i + 1] == 0x5B:
            j = i + 2
            while j < len(line) and chr(line[j]) in "0123456789;":
                j += 1
            final = chr(line[j])
            num = line[i + 2:j].decode() or "1"
            if final == "C":
                col += int(num.split(";")[0] or 1)
            elif final != "m":
                raise AssertionError("unexpected sequence ESC[%s%s" % (num, final))
            i = j + 1
            continue
        col += 1
        reach = max(reach, col)
        i += 1
    return reach


def write(canvas, path):
    data = encode_rows(canvas.resolved())
    with open(path, "wb") as f:
        f.write(data)
    return data
