"""One module per screen; each has build() -> Canvas."""

from pieces import opener

PIECES = [
    ("OPENER", "ANSI.1", opener.build),
]
