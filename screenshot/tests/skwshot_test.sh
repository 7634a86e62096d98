#!/bin/bash
# skwshot end to end: pictures byte-exact against checksums of PNGs a person
# looked at, and every bad input refused in one line, exit 1, nothing left.
set -u
shot=$1
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The main menu's screen (box lines joined by the ninth dot) at scale 1 and
# at 4:3; the 46 rows of a tall piece whole; the menu's box alone.
while read -r sum args; do
  out=$dir/out.png
  rm -f "$out"
  # shellcheck disable=SC2086
  "$shot" $args "$out" || { fail "skwshot $args exited $?"; continue; }
  got=$(sha256sum "$out" | cut -d' ' -f1)
  [ "$got" = "$sum" ] || fail "skwshot $args: checksum $got"
done <<EOT
9bb109b3d0709c20774f070e54c329ffc9143dd3570dc4b26b54f79403cdef33 $here/menu.scn
8046ba2df2fcea57ff73c8e3ed3d1addf7f59a6eb1e71958c62f51aaea5367a2 --aspect $here/menu.scn
23106081c4ab349c826e8ee0214fa66b684727aeb2b2093ca1cb306aab03c5de --whole --section $here/tall.dat TALL A
2cee27b505354ab45a65c7c06de03a05b3911f2d18dc0f24c1897d0b1f886fa3 --cells 20,5,41,12 $here/menu.scn
EOT

# A piece whose lines run past the 80th column, whole: the nine rows the
# viewer covers with it (a line of 200 glyphs takes three, one of exactly 80
# leaves the next row empty), dot for dot the rows it shows at its prompt.
"$shot" --whole --section "$here/wrapped.dat" WRAP A "$dir/whole.png" || fail "--whole on wrapped lines exited $?"
"$shot" --cells 1,1,80,9 --section "$here/wrapped.dat" WRAP A "$dir/shown.png" || fail "--cells at the prompt exited $?"
file -b "$dir/whole.png" | grep -q '^PNG image data, 720 x 144,' || fail "wrapped lines whole: $(file -b "$dir/whole.png")"
cmp -s "$dir/whole.png" "$dir/shown.png" || fail "wrapped lines whole differ from the rows the viewer shows"

# Files of ANSI art, the whole piece: the magazine's own art as the --whole
# picture of its section (square dots asked for; by default, with no SAUCE,
# the 4:3 of a VGA); the fixtures at the look their records ask for.
magazine=$(dirname "$shot") art=$here/../../viewer/tests/art screens=$here/../../magazine/screens
while IFS='|' read -r file options section sectionOptions; do
  # shellcheck disable=SC2086
  "$shot" $options "$screens/$file" "$dir/file.png" || fail "skwshot $options $file exited $?"
  # shellcheck disable=SC2086
  "$shot" $sectionOptions --whole --section "$magazine/${file%/*}" "$section" A "$dir/section.png" ||
    fail "--whole --section $section exited $?"
  cmp -s "$dir/file.png" "$dir/section.png" || fail "$file ($options) differs from its section's picture"
done <<EOT
ANSI.1/OPENER.ANS|--square|OPENER|
ANSI.2/AW-01.ANS||AW-01|--aspect
EOT
while IFS='|' read -r size options; do
  # shellcheck disable=SC2086
  "$shot" $options "$dir/out.png" || fail "skwshot $options exited $?"
  got=$(file -b "$dir/out.png" | cut -d, -f2)
  [ "$got" = " $size" ] || fail "skwshot $options: $got, not $size"
done <<EOT
960 x 86|$art/ice.ans
640 x 48|--square $art/ice.ans
360 x 80|$art/narrow.ans
480 x 144|--aspect $art/narrow.ans
EOT

# --sauce: the record's fields as text, a hostile field's control codes as
# their glyphs, never as bytes a terminal acts on.
"$shot" --sauce "$art/ice.ans" > "$dir/sauce" || fail "--sauce exited $?"
for line in 'Title:       Low Tide Lamps' 'Group:       Halvek' 'iCE colours: yes' 'Letters:     8 dots' \
            'Aspect:      stretched to 4:3' 'Width:       80 columns'; do
  grep -qF "$line" "$dir/sauce" || fail "--sauce lacks '$line': $(cat "$dir/sauce")"
done
{ printf 'art\r\n\032SAUCE00\033[2J\033]0;owned\007'; head -c 69 /dev/zero | tr '\0' ' '
  head -c 4 /dev/zero; printf '\001\001'; head -c 32 /dev/zero; } > "$dir/hostile.ans"
"$shot" --sauce "$dir/hostile.ans" > "$dir/sauce" || fail "--sauce of a hostile title exited $?"
! grep -q $'[\x01-\x08\x0b-\x1f]' "$dir/sauce" || fail "--sauce passed control codes through: $(cat -A "$dir/sauce")"
grep -q '^Title:       ←\[2J←\]0;owned•' "$dir/sauce" || fail "--sauce title: $(head -1 "$dir/sauce")"
"$shot" --sauce "$screens/ANSI.1/OPENER.ANS" | grep -q 'no SAUCE record' || fail "--sauce of a file with no record"

# The HTML page holds the screen's text as Unicode.
"$shot" --html "$here/menu.scn" "$dir/menu.html" || fail "--html exited $?"
grep -q 'Select A Menu Interface' "$dir/menu.html" || fail "--html: the menu's title is missing"
grep -q '║║║║' "$dir/menu.html" || fail "--html: code page 437 lines are not Unicode"

# Bad input: one line on stderr, exit 1, no picture and no temporary left.
head -c 100 "$here/menu.scn" > "$dir/short.scn"
echo "not a screen" > "$dir/text.scn"
{ cat "$here/menu.scn"; echo extra; } > "$dir/long.scn"
touch "$dir/file"
mkfifo "$dir/fifo"
truncate -s 3M "$dir/huge.ans"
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
a folder for art|$dir $dir/out/x.png
art from a FIFO|$dir/fifo $dir/out/x.png
art from a device|/dev/zero $dir/out/x.png
art wider than 80|$art/wide.ans $dir/out/x.png
art with its record cut short|$art/cut.ans $dir/out/x.png
art whose record says picture|$art/picture.ans $dir/out/x.png
a program for art|$shot $dir/out/x.png
art too long|$dir/huge.ans $dir/out/x.png
the record of a folder|--sauce $dir
the record of broken art|--sauce $art/comments.ans
EOT

[ $failed = 0 ] && echo "skwshot: all cases passed"
exit $failed
