"""OPENER: the issue's title screen, by Gloomrider7.

The chrome logo stands clear on black, the group's spool of thread beside
the issue number in heavy block figures, and the tag line under it.
"""

from canvas import *
from fonts import TALL, BLOCK, SMALL, bitmap, draw_grad, draw_logo, text_width


def build():
    cv = Canvas(79, 24)

    # Top rule: a thin fading bar with the masthead in it.
    bar = [BLUE, LBLUE, CYAN, LCYAN, WHITE]
    for x in range(79):
        d = min(x, 78 - x)
        t = min(1.0, d / 30.0)
        ch, fg, bg = ramp_cell([BLACK, BLUE, CYAN, LCYAN], t)
        cv.put(x, 0, LOWER, fg if ch != " " else (bg or BLUE), 0)
    mast = " skarnweave electronic magazine "
    cv.center_text(0, mast, WHITE, BLUE)
    cv.put(23, 0, "▐", BLUE, 0)
    cv.put(56, 0, "▌", BLUE, 0)


    logo = bitmap(TALL, "SKARNWEAVE", gap=1)
    w = text_width(TALL, "SKARNWEAVE")
    lx = (79 - w) // 2
    chrome = [15, 15, 15, 7, 14, 14, 14, 6, 6, 6, 4, 4]
    draw_grad(cv, logo, lx, 6, chrome, shadow=DGREY, soff=(1, 1))

    # Issue number: heavy figures, red fire ramp.
    num = bitmap(BLOCK, "#3", gap=2)
    draw_grad(cv, num, 50, 22, [11, 11, 11, 3, 9, 9, 9, 1, 1, 1],
              shadow=RED, soff=(1, 1))
    lab = bitmap(SMALL, "ISSUE", gap=1)
    draw_grad(cv, lab, 27, 22, [15, 15, 7, 7, 8, 8])
    cv.text(27, 14, "jan/feb 1995", GREY)
    cv.text(27, 15, "──────────────────", DGREY)
    cv.text(27, 16, "art ", DGREY)
    cv.text(31, 16, "·", BLUE)
    cv.text(33, 16, "lit", DGREY)
    cv.text(37, 16, "·", BLUE)
    cv.text(39, 16, "news", DGREY)
    cv.text(44, 16, "·", BLUE)
    cv.text(27, 17, "interviews · reviews", DGREY)

    # Left: a small spool of thread, the group's mark.
    spool = [
        "  ▄▄▄▄▄▄▄  ",
        " ▀▀▀▀▀▀▀▀▀ ",
        "  ▓▒▓▒▓▒▓  ",
        "  ▒▓▒▓▒▓▒  ",
        "  ▓▒▓▒▓▒▓  ",
        " ▄▄▄▄▄▄▄▄▄ ",
        "  ▀▀▀▀▀▀▀  ",
    ]
    for i, row in enumerate(spool):
        for j, ch in enumerate(row):
            if ch == " ":
                continue
            if ch in "▄▀":
                cv.put(8 + j, 11 + i, ch, BROWN if i in (0, 6) else YELLOW, 0)
            else:
                cv.put(8 + j, 11 + i, ch, LMAGENTA if ch == "▓" else MAGENTA, BLACK if ch == "▒" else MAGENTA)
    # the loose thread running off the spool toward the number
    for x in range(19, 26):
        cv.put(x, 14, "─", LMAGENTA if x < 23 else MAGENTA, 0)
    cv.put(19, 14, "─", LMAGENTA, 0)

    # Tag line.
    tag = "threading the dark since 1993"
    cv.put(14, 19, "─", BLUE)
    cv.text(15, 19, "─" * 8, BLUE)
    cv.text(23, 19, "▐", DGREY)
    cv.text(25, 19, tag, LCYAN, colours=[WHITE, LCYAN, LCYAN, CYAN])
    cv.text(25 + len(tag) + 1, 19, "▌", DGREY)
    cv.text(25 + len(tag) + 3, 19, "─" * 10, BLUE)

    # Bottom rule and the artist's tag.
    for x in range(79):
        t = abs(x - 39) / 39.0
        cv.put(x, 21, "▀", [LCYAN, CYAN, BLUE, BLUE, DGREY][min(4, int(t * 5))], 0)
    cv.text(2, 22, "skarnweave", DGREY)
    cv.text(13, 22, "#3", GREY)
    cv.text(56, 22, "opener by ", DGREY)
    cv.text(66, 22, "gloomrider", GREY)
    cv.text(76, 22, "7", WHITE)
    cv.text(73, 23, "g7!", CYAN)
    return cv
