"""The credit row at the foot of a work: on black, the title, the artist
and group, a note toward the right, and the artist's two-letter tag in
the last columns."""

from canvas import BLACK


def credit_row(cv, y, parts, tag, tag_colours):
    """parts: (column, text, colour) each; the row is cleared first."""
    cv.fill(0, y, cv.w - 1, y)
    for x, text, colour in parts:
        cv.text(x, y, text, colour, BLACK)
    for i, (ch, colour) in enumerate(zip(tag, tag_colours)):
        cv.put(cv.w - len(tag) + i, y, ch, colour, BLACK)
