#!/bin/bash
# The README's pictures of the magazine: each screen reached by a key script
# on the headless console, then drawn by skwshot as the window shows it.
#   pictures.sh MAGAZINE_DIR OUT_DIR
set -eu
magazine=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name|keys: the screen shown when the keys have run out
while IFS='|' read -r name keys; do
  (cd "$work" && SKW_CONSOLE=headless SKW_CLOCK=21:15:00 SKW_KEYS="$keys" SKW_SCREEN="$work/$name.scn" \
     TMPDIR="$work" SKW_DRIVE_C="$work" "$magazine/SKW3" > /dev/null 2>&1) || [ $? = 3 ]
  "$magazine/skwshot" --aspect "$work/$name.scn" "$out/$name.png"
done <<'EOT'
opener|
chooser|<Enter>
menu|<Enter><Enter>
pager|<Enter><Enter><Enter><Enter>
artwork-list|<Enter><Enter><Down><Down><Down><Down><Down><Enter>
farewell|<Enter><Enter><Esc>y
EOT
# A tall piece whole, as its artist drew it, not scrolled to its last screen.
"$magazine/skwshot" --aspect --whole --section "$magazine/ANSI.2" AW-01 A "$out/work-of-art.png"
