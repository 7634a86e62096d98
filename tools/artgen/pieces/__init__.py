"""One module per screen; each has build() -> Canvas."""

from pieces import opener, iron_orchard

PIECES = [
    ("OPENER", "ANSI.1", opener.build),
    ("AW-01", "ANSI.2", iron_orchard.build),
]
