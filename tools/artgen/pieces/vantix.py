"""VANTIX: the "Whose Ripping" screen, a wanted poster for a ripper."""

from canvas import *
from fonts import TALL, SMALL, bitmap, draw_grad, text_width
from scene import signature


def hazard(cv, y):
    """Warning tape: yellow and black bands."""
    for x in range(79):
        k = (x + y * 2) % 6
        if k < 3:
            cv.put(x, y, FULL, YELLOW)
        elif k == 3:
            cv.put(x, y, "▐", YELLOW)


def build():
    cv = Canvas(79, 24)
    hazard(cv, 0)
    hazard(cv, 23)
    cv.text(31, 0, " WHOSE RIPPING ", BLACK, BROWN)
    cv.text(32, 23, " skarnweave #3 ", BLACK, BROWN)

    # WANTED, in blood and warning yellow
    word = bitmap(TALL, "WANTED", gap=1)
    wx = (79 - text_width(TALL, "WANTED")) // 2 - 10
    draw_grad(cv, word, wx, 4, [11, 11, 11, 3, 9, 9, 9, 1, 1, 1, 1, 1],
              shadow=DGREY, soff=(1, 1))
    for x in range(wx - 3, wx + 48):
        if cv.get(x, 9)[0] == " ":
            cv.put(x, 9, "▀", RED if x % 2 else DGREY)
    cv.text(wx + 48, 3, "for ripping", LRED)
    cv.text(wx + 48, 4, "art", LRED)
    cv.text(wx + 48, 6, "reward:", GREY)
    cv.text(wx + 48, 7, "his name in", GREY)
    cv.text(wx + 48, 8, "every nfo", GREY)

    # Mugshot: a hood, two eyes, a placard; height lines behind.
    x0, y0, x1, y1 = 2, 11, 23, 22
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            cv.put(x, y, " ", 7, BLUE)
    for y in range(y0, y1 + 1, 2):
        for x in range(x0, x1 + 1):
            cv.put(x, y, "─", LBLUE, BLUE)
        cv.text(x1 - 1, y, "%d" % (7 - (y - y0) // 2), LCYAN, BLUE)
    cx = 12.5
    px0 = y0 * 2
    # hood and shoulders
    cv.pellipse(cx, px0 + 9, 6.5, 8, DGREY)
    cv.ppoly([(cx - 10, px0 + 24), (cx - 5, px0 + 14), (cx + 5, px0 + 14), (cx + 10, px0 + 24)], DGREY)
    cv.pellipse(cx, px0 + 10.5, 4.2, 5.5, BLACK)
    # a little light on the hood's rim
    for (x, y) in [(cx - 5, px0 + 4), (cx - 6, px0 + 6), (cx - 6, px0 + 8), (cx - 4, px0 + 3)]:
        cv.px(int(x), int(y), GREY)
    cv.px(int(cx - 2), px0 + 9, LRED)
    cv.px(int(cx + 1), px0 + 9, LRED)
    cv.pfill(int(cx - 1), px0 + 13, int(cx), px0 + 13, DGREY)  # a thin grin
    # placard
    for y in (20, 21):
        for x in range(6, 19):
            cv.put(x, y, " ", 7, GREY)
    cv.text(7, 20, "VNTX  #0312", BLACK, GREY)
    cv.text(7, 21, "RIPPER 1995", RED, GREY)

    # The charge sheet.
    tx = 27
    rows = [
        ("handle", "VANTIX", WHITE),
        ("also as", "vantix2, vtx, 'the original'", GREY),
        ("last seen", "applying to kry, november 1994", GREY),
        ("charge", "passing off other people's art", LRED),
    ]
    for i, (k, v, c) in enumerate(rows):
        cv.text(tx, 11 + i, k, DGREY)
        cv.text(tx + len(k), 11 + i, "." * (12 - len(k)), BLUE)
        cv.text(tx + 13, 11 + i, v, c)
    text = [
        "He took the opener of our issue two, scrubbed",
        "Gloomrider7's tag off the corner, put his own",
        "in, and sent it to KRY as 'new work', with two",
        "more of ours, a Tessik piece and one of KRY's",
        "own. Same shading, same stray pixel, new name.",
        "Sysops: if Vantix applies to your board or your",
        "group, check the tags. A ripper is no artist.",
    ]
    for i, l in enumerate(text):
        cv.text(tx, 16 + i, l, GREY if i < 5 else CYAN)
    signature(cv, 74, 22, "vul", [DGREY, GREY, WHITE])
    return cv
