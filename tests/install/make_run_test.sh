#!/usr/bin/env bash
# `make run` as a reader types it: the magazine built in the build folder,
# started in the folder make was run in. An application form filled in there
# is saved there, not among the build's programs, which make clean deletes.
# Usage: make_run_test.sh SOURCE_DIR BUILD_DIR
source "$(dirname "$0")/lib.sh"
source_dir=$1 build=$2

reader=$scratch/reader
mkdir -p "$reader"
before=$(ls -A "$build/magazine")
set +e
# -o magazine: the build is the test's own, up to date, so only the run is
# made; the make running the tests passes none of its options on.
(cd "$reader" && SKW_CONSOLE=headless SKW_KEYS="$(artist_form_keys)<Esc><Esc>y" SKW_SCREEN="$scratch/screen" \
   env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -o magazine -f "$source_dir/Makefile" run BUILD="$build" >"$scratch/out" 2>&1)
status=$?
set -e
[ $status -eq 0 ] || { cat "$scratch/out"; fail "make run ended with $status, not 0 (the farewell)"; }
[ "$(ls -A "$reader")" = "AB-ART.APP" ] || fail "the folder make ran in holds: $(ls -A "$reader")"
cmp -s "$reader/AB-ART.APP" <(artist_form_file) || fail "AB-ART.APP holds: $(cat -A "$reader/AB-ART.APP")"
[ "$(ls -A "$build/magazine")" = "$before" ] || fail "the run left files among the build's programs"
echo "make run: the application saved in the folder make ran in"
