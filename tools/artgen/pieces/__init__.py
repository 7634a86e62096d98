"""One module per screen; each has build() -> Canvas."""

from pieces import opener, iron_orchard, tidewater, brevin, vantix, cold_forge, saltmarsh, night_ferry, static_saints, last_broadcast, reformation

PIECES = [
    ("OPENER", "ANSI.1", opener.build),
    ("AW-01", "ANSI.2", iron_orchard.build),
    ("AW-02", "ANSI.2", tidewater.build),
    ("AW-07", "ANSI.2", night_ferry.build),
    ("AW-08", "ANSI.2", static_saints.build),
    ("AW-11", "ANSI.2", last_broadcast.build),
    ("AW-12", "ANSI.2", reformation.build),
    ("VANTIX", "ANSI.1", vantix.build),
    ("AW-03", "ANSI.1", saltmarsh.build),
    ("AW-09", "ANSI.1", cold_forge.build),
    ("AW-10", "ANSI.1", brevin.build),
]
