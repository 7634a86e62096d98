#!/bin/bash
# skwshot end to end: pictures dot for dot against digests of PNGs a person
# looked at, and every bad input refused in one line, exit 1, nothing left.
# Usage: skwshot_test.sh SKWSHOT PNG_PIXELS
set -u
shot=$1 pixels=$2
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The main menu's screen (box lines joined by the ninth dot) at scale 1 and
# at 4:3; the 46 rows of a tall piece whole; the menu's box alone. A screen
# is a palette of 4 bits; the 4:3 picture's blends take 8.
while read -r size digest kind args; do
  out=$dir/out.png
  rm -f "$out"
  # shellcheck disable=SC2086
  "$shot" $args "$out" || { fail "skwshot $args exited $?"; continue; }
  got=$("$pixels" "$out")
  [ "$got" = "$size $digest" ] || fail "skwshot $args: the picture is $got"
  file -b "$out" | grep -q "$kind colormap" || fail "skwshot $args: $(file -b "$out")"
done <<EOT
720x400 68b98b4f42838944 4-bit $here/menu.scn
960x720 827df5ee54651fa4 8-bit --aspect $here/menu.scn
720x736 1646d171212fefc0 4-bit --whole --section $here/tall.dat TALL A
369x192 109e69e18a5908e7 4-bit --cells 20,5,41,12 $here/menu.scn
EOT

# A piece whose lines run past the 80th column, whole: the nine rows the
# viewer covers with it (a line of 200 glyphs takes three, one of exactly 80
# leaves the next row empty), dot for dot the rows it shows at its prompt.
"$shot" --whole --section "$here/wrapped.dat" WRAP A "$dir/whole.png" || fail "--whole on wrapped lines exited $?"
"$shot" --cells 1,1,80,9 --section "$here/wrapped.dat" WRAP A "$dir/shown.png" || fail "--cells at the prompt exited $?"
file -b "$dir/whole.png" | grep -q '^PNG image data, 720 x 144,' || fail "wrapped lines whole: $(file -b "$dir/whole.png")"
[ "$("$pixels" "$dir/whole.png")" = "$("$pixels" "$dir/shown.png")" ] ||
  fail "wrapped lines whole differ from the rows the viewer shows"

# The HTML page holds the screen's text as Unicode.
"$shot" --html "$here/menu.scn" "$dir/menu.html" || fail "--html exited $?"
grep -q 'Select A Menu Interface' "$dir/menu.html" || fail "--html: the menu's title is missing"
grep -q '║║║║' "$dir/menu.html" || fail "--html: code page 437 lines are not Unicode"

# Bad input: one line on stderr, exit 1, no picture and no temporary left.
head -c 100 "$here/menu.scn" > "$dir/short.scn"
echo "not a screen" > "$dir/text.scn"
{ cat "$here/menu.scn"; echo extra; } > "$dir/long.scn"
touch "$dir/file"
mkdir "$dir/out"
while IFS='|' read -r what args; do
  # shellcheck disable=SC2086
  "$shot" $args 2> "$dir/err"
  status=$?
  [ $status = 1 ] || fail "$what: exit $status"
  [ "$(wc -l < "$dir/err")" = 1 ] || fail "$what: stderr is not one line: $(cat "$dir/err")"
  [ -z "$(ls -A "$dir/out")" ] || fail "$what: left $(ls -A "$dir/out")"
done <<EOT
a short screen file|$dir/short.scn $dir/out/x.png
a text file|$dir/text.scn $dir/out/x.png
a screen file too long|$dir/long.scn $dir/out/x.png
a missing screen file|$dir/none.scn $dir/out/x.png
a missing section|--section $here/tall.dat NOPE A $dir/out/x.png
a missing section whole|--whole --section $here/tall.dat NOPE A $dir/out/x.png
a missing archive|--section $dir/none.dat TALL A $dir/out/x.png
an unwritable output|$here/menu.scn $dir/file/x.png
a block past the screen's edge|--cells 75,1,7,1 $here/menu.scn $dir/out/x.png
a block below the screen|--cells 1,22,80,5 $here/menu.scn $dir/out/x.png
a block that is no block|--cells 1,1,0,1 $here/menu.scn $dir/out/x.png
a block of huge numbers|--cells 2147483647,1,2147483647,1 $here/menu.scn $dir/out/x.png
a block of huge rows|--cells 1,2147483647,1,2147483647 $here/menu.scn $dir/out/x.png
a block not given|$here/menu.scn $dir/out/x.png --cells
EOT

[ $failed = 0 ] && echo "skwshot: all cases passed"
exit $failed
