#!/usr/bin/env bash
# `skarnweave view` as installed: the command finds the file viewer with the
# magazine and shows the reader's own art on the headless console, the
# magazine's opener as the installed viewer shows its section; its options
# and a bad file come back as the program says them.
# Usage: view_test.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/lib.sh"
build=$1 source=$2

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
skarnweave=$prefix/bin/skarnweave magazine=$prefix/lib/skarnweave
[ -x "$magazine/skwview" ] || fail "the install has no lib/skarnweave/skwview"
art=$source/viewer/tests/art opener=$source/magazine/screens/ANSI.1/OPENER.ANS

headless() {  # SCREEN KEYS COMMAND...
  local screen=$1 keys=$2
  shift 2
  (cd "$scratch" && SKW_CONSOLE=headless SKW_KEYS="$keys" SKW_SCREEN="$screen" "$@")
}

# The opener through `skarnweave view`, and the installed SKW1.DAT on the
# installed ANSI.1: the same screen at the prompt.
set +e
headless "$scratch/view.scn" "" "$skarnweave" view "$opener"; status=$?
mkdir "$scratch/viewer" && cp "$magazine/ANSI.1" "$scratch/viewer/ANSI.DAT"
(cd "$scratch/viewer" && SKW_CONSOLE=headless SKW_KEYS= SKW_SCREEN="$scratch/viewer.scn" "$magazine/SKW1.DAT" OPENER A)
viewer=$?
set -e
[ $status -eq 3 ] || fail "skarnweave view ended with $status, not 3 (waiting at the prompt)"
[ $viewer -eq 3 ] || fail "the viewer ended with $viewer"
cmp -s "$scratch/view.scn" "$scratch/viewer.scn" || fail "skarnweave view shows the opener otherwise than the viewer"

# Two files, Enter between them, Enter to leave; 50 rows.
headless "$scratch/two.scn" "<Enter><Enter>" "$skarnweave" view --rows 50 "$art/narrow.ans" "$art/ice.ans" ||
  fail "two files ended with $?"
[ "$(stat -c %s "$scratch/two.scn")" = 8007 ] || fail "--rows 50 did not show 50 rows"

# Help, usage and a bad file: the program's own words and statuses.
out=$("$skarnweave" view --help) && grep -q '^Usage: skarnweave view' <<<"$out" || fail "view --help: $out"
out=$("$skarnweave" --help) && grep -q 'view FILE' <<<"$out" || fail "--help does not name view: $out"
set +e
err=$("$skarnweave" view 2>&1 >/dev/null); status=$?
[ $status -eq 2 ] && grep -q 'no file to show' <<<"$err" || fail "view without a file: $status, '$err'"
err=$("$skarnweave" view "$art/wide.ans" 2>&1 >/dev/null); status=$?
set -e
[ $status -eq 1 ] || fail "a piece too wide ended with $status"
[ "$(wc -l <<<"$err")" = 1 ] && grep -q 'width of 132' <<<"$err" || fail "a piece too wide said: $err"
echo "skarnweave view: installed, the opener as the viewer shows it, two files, options, a bad file"
