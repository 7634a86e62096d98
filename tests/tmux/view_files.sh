#!/usr/bin/env bash
# skwview in a real 80 x 25 terminal: a piece with iCE colours shows bit 7
# as a bright background that stays (no blink), its credit above the
# prompt; Enter shows the next file, Enter after the last gives the
# terminal back as it was.
# Usage: view_files.sh SKWVIEW ART_FIXTURES
source "$(dirname "$0")/lib.sh"
view=$(realpath "$1")
art=$(realpath "$2")
[ -x "$view" ] || fail "no file viewer at $view"

tmux_start 80 25 "cd '$TEST_DIR' && env TERM=screen-256color COLORTERM=truecolor '$view' '$art/ice.ans' '$art/narrow.ans'"
wait_for "Low Tide Lamps · by Quill · Halvek" || fail "no credit of the first piece"
# Bright blue (PC 9: 85,85,255) behind the first row's cells 9-10, in the
# blink's dark half too: two looks half a second apart.
for look in 1 2; do
  row=$(tmux_screen -e | head -1)
  grep -qF "48;2;85;85;255m" <<<"$row" || fail "no bright blue background (look $look): $(cat -v <<<"$row")"
  sleep 0.5
done
tmux_keys Enter
wait_for "Harbour Posts · by Orv · Skarnweave" || fail "Enter did not show the next piece"
tmux_keys Enter
wait_for_file "$TEST_DIR/stty.after" 5 || fail "Enter after the last piece did not end the viewer"
grep -qx "exit=0" "$TEST_DIR/status" || fail "status: $(cat "$TEST_DIR/status")"
cmp -s "$TEST_DIR/stty.before" "$TEST_DIR/stty.after" || fail "terminal modes not restored"
echo "files of art in tmux: ok"
