#!/usr/bin/env bash
# SKW3 in a real terminal: a paste far longer than the keyboard buffer's 15
# keys, typed ahead into the artist form's name field, reaches the form in
# full and in order, and the saved application holds all of it.
# Usage: terminal_paste.sh SKW3
source "$(dirname "$0")/lib.sh"
magazine_under_test "$1"
reader="$TEST_DIR/reader"
mkdir -p "$reader"
name="Rustgleam of the Drowned Lantern Crew"

tmux_start 80 25 "cd '$reader' && TMPDIR='$work' SKW_DRIVE_C='$drive' TERM=screen-256color '$skw3'"
wait_for "Volume" 15 || fail "no start"
to_main_menu
for i in 1 2 3 4 5 6; do tmux_keys Down; sleep 0.1; done
tmux_keys Enter
wait_for "Apply as Artist" || fail "no Applications submenu"
# The Enter that opens the artist form and the whole name arrive at once, as
# a paste typed ahead does: the name comes while the form is still drawn.
tmux_cmd set-buffer -b name "$name"
tmux_cmd send-keys -t t Enter \; paste-buffer -b name -t t
wait_for "$name" 10 || fail "the paste did not arrive whole: $(tmux_screen | grep -F "${name:0:8}")"
answer() { tmux_keys -l "$1"; tmux_keys Enter; sleep 0.2; }
tmux_keys Enter
sleep 0.2
for field in 2 3 4 5 6 7; do answer "f$field"; done
answer N
for field in 16 17 18; do answer "f$field"; done
# The abbreviation's box flushes the keys typed ahead: it is typed once asked.
wait_for "Handle Abbreviation:" 10 || fail "no abbreviation asked for"
answer PA
wait_for_file "$reader/PA-ART.APP" 10 || fail "no application saved"
head -1 "$reader/PA-ART.APP" | tr -d '\r' | grep -qxF "\"$name\"" ||
  fail "the saved name is not the paste: $(head -1 "$reader/PA-ART.APP")"
echo "terminal paste: arrives whole"
