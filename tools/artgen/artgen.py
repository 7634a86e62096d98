#!/usr/bin/env python3
"""Draws the magazine's ANSI screens.

    python3 tools/artgen/artgen.py            # write every screen
    python3 tools/artgen/artgen.py AW-01 ...  # only these
    python3 tools/artgen/artgen.py --png DIR  # also render PNGs (ansilove), and
                                              # a tall work's final screens
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import ansi  # noqa: E402
from pieces import PIECES  # noqa: E402

SCREENS = os.path.normpath(os.path.join(HERE, "..", "..", "magazine", "screens"))


def render(ans, png):
    subprocess.run(["ansilove", "-q", "-o", png, ans], check=False, stdout=subprocess.DEVNULL)


def main(argv):
    png_dir = None
    names = []
    it = iter(argv)
    for a in it:
        if a == "--png":
            png_dir = next(it)
        else:
            names.append(a.upper())
    for name, archive, build in PIECES:
        if names and name not in names:
            continue
        cv = build()
        folder = os.path.join(SCREENS, archive)
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name + ".ANS")
        data = ansi.write(cv, path)
        print("%-7s %-6s %2d rows %6d bytes" % (name, archive, cv.h, len(data)))
        if png_dir:
            os.makedirs(png_dir, exist_ok=True)
            render(path, os.path.join(png_dir, name + ".png"))
            # A tall work ends on its last rows above the viewer's prompt
            # line: that final screen has to stand as a picture too.
            rows = cv.resolved()
            for shown, lines in ((24, 25), (49, 50)):
                if len(rows) > shown:
                    tail = os.path.join(png_dir, "%s-last%d.ans" % (name, lines))
                    with open(tail, "wb") as f:
                        f.write(ansi.encode_rows(rows[-shown:]))
                    render(tail, tail[:-4] + ".png")


if __name__ == "__main__":
    main(sys.argv[1:])
