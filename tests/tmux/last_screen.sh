#!/usr/bin/env bash
# In real terminals of 25 and 40 rows: the last screen stays whole when
# the magazine ends. The farewell keeps its banner on top; a fatal error at
# start-up keeps its message on row 1 and says it once more on standard
# error, in one line under the screen; the shell's line comes right under
# what the screen shows, and nothing is scrolled away.
# Usage: last_screen.sh SKW3
source "$(dirname "$0")/lib.sh"
magazine_under_test "$1"
broken="$TEST_DIR/broken"
mkdir -p "$broken"
# A magazine without its first screen archive: the opener cannot be shown.
for file in "$(dirname "$skw3")"/*; do
  [ "$(basename "$file")" = ANSI.1 ] || cp -p "$file" "$broken/"
done

# run MAGAZINE ROWS: SKW3 in a terminal of ROWS rows; the shell's line after it.
run() {
  rm -f "$TEST_DIR/status" "$TEST_DIR/stty.before" "$TEST_DIR/stty.after"
  tmux_start 80 "$2" "cd '$1' && TMPDIR='$work' SKW_DRIVE_C='$drive' TERM=xterm-256color ./SKW3; s=\$?; printf 'shell> '; (exit \$s)"
}
row() { tmux_screen | sed -n "${1}p"; }
finished() { wait_for_file "$TEST_DIR/status" 15 || fail "$1: the magazine did not end"; }

for rows in 25 40; do
  run "$broken" "$rows"
  wait_for "Volume" 15
  tmux_keys Enter                      # ends the gag's pauses
  finished "$rows rows, fatal error"
  grep -q "exit=1" "$TEST_DIR/status" || fail "$rows rows: status $(cat "$TEST_DIR/status")"
  # The viewer's message, then the magazine's own, then the same on stderr.
  [ "$(row 1)" = "File not found" ] || fail "$rows rows: row 1 is '$(row 1)'"
  [ "$(row 2)" = "File not found" ] || fail "$rows rows: row 2 is '$(row 2)'"
  [ "$(row 3)" = "SKW3: File not found" ] || fail "$rows rows: no error line on stderr under the screen: '$(row 3)'"
  [ "$(row 4)" = "shell>" ] || fail "$rows rows: the shell's line is not under it: '$(row 4)'"
  tmux_cmd kill-server 2>/dev/null
  TMUX_SOCKET="$TMUX_SOCKET-x"

  run "$(dirname "$skw3")" "$rows"
  wait_for "Volume" 15
  tmux_keys Enter
  wait_for "P r e s s    E n t e r" 20
  tmux_keys Enter                      # the viewer's prompt
  wait_for "Menu" 10 || fail "$rows rows: no chooser"
  tmux_keys Enter
  sleep 0.5
  tmux_keys Escape
  wait_for "Exit Skarnweave" 10 || fail "$rows rows: no exit prompt"
  tmux_keys Y
  finished "$rows rows, farewell"
  grep -q "exit=0" "$TEST_DIR/status" || fail "$rows rows: status $(cat "$TEST_DIR/status")"
  row 6 | grep -qF "thanks for reading issue #3" || fail "$rows rows: the banner moved: row 6 is '$(row 6)'"
  row 8 | grep -q "^You Entered The Magazine at" || fail "$rows rows: row 8 is '$(row 8)'"
  row 23 | grep -qF -- "-- VUL and all of Skarnweave" || fail "$rows rows: row 23 is '$(row 23)'"
  [ "$(row 24)" = "shell>" ] || fail "$rows rows: the shell's line is not under the farewell: '$(row 24)'"
  tmux_cmd kill-server 2>/dev/null
  TMUX_SOCKET="$TMUX_SOCKET-x"
done
echo "last screen kept whole in 25 and 40 rows: ok"
