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

# Started by a program of the magazine, whose adapter's descriptor its
# environment names, skwshot still draws on a PC of its own.
SKW_ADAPTER_FD=0 "$shot" "$here/menu.scn" "$dir/handed.png" || fail "skwshot with an adapter handed over exited $?"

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
mkdir "$dir/out" "$dir/folder"
mkfifo "$dir/fifo"
# 2 GiB of nothing as a screen, refused after the few bytes the header
# needs; 600 MB as an archive, read through under a ceiling of 400 MB.
truncate -s 2G "$dir/huge"
truncate -s 600M "$dir/big"
# Art longer than the viewer takes.
truncate -s 3M "$dir/huge.ans"
# The ceiling of memory, where the build lets one be set (a sanitizer's
# shadow memory cannot live under it).
ceiling=400000
# The probe's own refusal goes to its stderr, never into a folder of reports.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=stderr \
  bash -c 'ulimit -v "$1"; "$2" --help; exit $?' - $ceiling "$shot" >/dev/null 2>&1 || ceiling=unlimited
while IFS='|' read -r what args; do
  # Under a ceiling of memory below the big files; no input may block.
  # shellcheck disable=SC2086
  (ulimit -v $ceiling; timeout 20 "$shot" $args) 2> "$dir/err"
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
a directory as the screen|$dir/folder $dir/out/x.png
a directory as the archive|--whole --section $dir/folder TALL A $dir/out/x.png
a FIFO as the screen|$dir/fifo $dir/out/x.png
a FIFO as the archive|--section $dir/fifo TALL A $dir/out/x.png
a device as the screen|/dev/zero $dir/out/x.png
a device as the archive|--whole --section /dev/zero TALL A $dir/out/x.png
2 GiB as the screen|$dir/huge $dir/out/x.png
600 MB as the archive|--whole --section $dir/big TALL A $dir/out/x.png
a full device as the output|$here/menu.scn /dev/full
a directory as the output|$here/menu.scn $dir/folder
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

# An output that is not a regular file is written through, never replaced: a
# FIFO stays a FIFO and its reader gets the picture; a symlink stays a
# symlink and its target (made when missing) holds the picture.
"$shot" "$here/menu.scn" "$dir/menu.png" || fail "the menu's picture exited $?"
timeout 20 cat "$dir/fifo" > "$dir/through.png" &
reader=$!
timeout 20 "$shot" "$here/menu.scn" "$dir/fifo" || fail "a FIFO as the output: exit $?"
wait $reader
[ -p "$dir/fifo" ] || fail "the FIFO was replaced"
cmp -s "$dir/through.png" "$dir/menu.png" || fail "the FIFO's reader did not get the picture"
ln -s target.png "$dir/link.png"
ln -s "$dir/link.png" "$dir/link2.png"
for link in link.png link2.png; do
  rm -f "$dir/target.png"
  "$shot" "$here/menu.scn" "$dir/$link" || fail "$link as the output: exit $?"
  [ -L "$dir/$link" ] || fail "$link was replaced"
  cmp -s "$dir/target.png" "$dir/menu.png" || fail "$link: its target does not hold the picture"
done
# A picture made over an older one replaces it whole and leaves nothing
# beside it, the older one's file included.
mkdir "$dir/again"
"$shot" --cells 1,1,2,2 "$here/menu.scn" "$dir/again/x.png" || fail "a first picture: exit $?"
"$shot" "$here/menu.scn" "$dir/again/x.png" || fail "a picture over another: exit $?"
cmp -s "$dir/again/x.png" "$dir/menu.png" || fail "a picture over another does not hold the new picture"
[ "$(ls -A "$dir/again")" = x.png ] || fail "a picture over another left $(ls -A "$dir/again")"
if mknod "$dir/null" c 1 3 2>/dev/null; then
  "$shot" "$here/menu.scn" "$dir/null" || fail "a device as the output: exit $?"
  [ -c "$dir/null" ] || fail "the device was replaced"
fi

# Ended by a signal at any moment, it leaves no hidden temporary: SIGINT,
# SIGTERM and SIGHUP after 1 to 12 ms, while a tall piece is drawn whole and
# written.
mkdir "$dir/ended"
for delay in 0.001 0.002 0.003 0.004 0.005 0.006 0.007 0.008 0.010 0.012; do
  for sig in INT TERM HUP; do
    timeout -s $sig $delay "$shot" --aspect --whole --section "$here/tall.dat" TALL A "$dir/ended/x.png"
    left=$(ls -A "$dir/ended" | grep -v '^x.png$')
    [ -z "$left" ] || { fail "SIG$sig after $delay s left $left"; rm -f "$dir/ended"/.x.png.*; }
  done
done

[ $failed = 0 ] && echo "skwshot: all cases passed"
exit $failed
