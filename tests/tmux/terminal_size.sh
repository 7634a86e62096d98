#!/usr/bin/env bash
# SKW3 in a real terminal, about its size: started in a terminal smaller than
# 80 x 25 it holds its start behind a centred notice (the size needed, that
# enlarging goes on, that the window console is there where a display is,
# that Ctrl-C leaves) and starts once the window is enlarged; Ctrl-C leaves
# the held start with the terminal restored; a viewer killed in 50 rows
# leaves the artwork list back in 25.
# Usage: terminal_size.sh MAGAZINE_DIR
source "$(dirname "$0")/lib.sh"
magazine=$(realpath "$1")
[ -x "$magazine/SKW3" ] || fail "no SKW3 in $magazine"
# Each part on a server of its own; DISPLAY as given, none by default.
run_skw3() {
  TMUX_SOCKET="skw-test-$$-$3"
  tmux_start "$1" "$2" "cd '$magazine' && sh -c 'echo \$\$ > $TEST_DIR/pid; exec env -u DISPLAY -u WAYLAND_DISPLAY ${4:-} TERM=screen-256color COLORTERM=truecolor TMPDIR=$TEST_DIR SKW_DRIVE_C=$TEST_DIR ./SKW3'"
}

# 1. Held at 70 x 20 until the window has 80 x 25.
run_skw3 70 20 held
wait_for "needs a terminal of 80 x 25" || fail "no notice"
screen=$(tmux_screen)
for line in "Skarnweave needs a terminal of 80 x 25;" "this one is 70 x 20." "Enlarge the window to go on," "or press Ctrl-C to leave."; do
  row=$(echo "$screen" | grep -nF -- "$line" | cut -d: -f1)
  [ -n "$row" ] || fail "notice without '$line': $screen"
  text=$(echo "$screen" | sed -n "${row}p")
  lead=${text%%[! ]*}
  [ ${#lead} -eq $(( (70 - ${#line}) / 2 )) ] || fail "'$line' not centred: '$text'"
done
first=$(echo "$screen" | grep -nF "Skarnweave needs" | cut -d: -f1)
[ "$first" -eq 9 ] || fail "notice not in the middle rows: starts on row $first"
sleep 2
tmux_screen | grep -qF "Volume" && fail "the start played behind the notice"
tmux_cmd resize-window -t t -x 80 -y 25
wait_for "Volume" 5 || fail "no start after the window was enlarged"
tmux_screen | head -1 | grep -q "^Volume" || fail "the start did not begin at its first line: $(tmux_screen | head -3)"
tmux_cmd kill-server

# 2. 80 x 24, the most common size, where a display is near: the notice
# offers the window.
run_skw3 80 24 common DISPLAY=:9
wait_for "this one is 80 x 24." || fail "no notice at 80 x 24"
tmux_screen | grep -qF "or run skarnweave --window," || fail "the notice does not offer the window: $(tmux_screen)"
tmux_cmd kill-server

# 3. Ctrl-C leaves the held start.
run_skw3 60 20 left
wait_for "or press Ctrl-C to leave." || fail "no notice"
tmux_keys C-c
wait_for_file "$TEST_DIR/stty.after" 5 || fail "Ctrl-C did not end the held start"
grep -q "exit=130" "$TEST_DIR/status" || fail "status after Ctrl-C: $(cat "$TEST_DIR/status")"
cmp -s "$TEST_DIR/stty.before" "$TEST_DIR/stty.after" || fail "terminal modes not restored after Ctrl-C"
tmux_cmd kill-server
rm -f "$TEST_DIR/stty.after" "$TEST_DIR/status"

# 4. The viewer killed in 50 rows: the artwork list comes back in 25.
run_skw3 80 50 tall
wait_for "Volume" || fail "no start"
to_main_menu
for i in 1 2 3 4 5; do tmux_keys Down; sleep 0.1; done
tmux_keys Enter
wait_for "the ansi of skarnweave" || fail "no artwork list"
tmux_keys V
sleep 0.2
tmux_keys Enter
wait_for "P r e s s" 20 || fail "no work shown"
skw3=$(cat "$TEST_DIR/pid")
viewer=$(pgrep -P "$skw3" | head -1)
[ -n "$viewer" ] || fail "no viewer running under SKW3"
tmux_screen | sed -n 50p | grep -qF "P r e s s" || fail "the work was not shown in 50 rows"
kill -KILL "$viewer"
wait_for "the ansi of skarnweave" 5 || fail "no artwork list after the viewer was killed"
sleep 0.3
rest=$(tmux_screen | sed -n '26,50p' | tr -d ' \n')
[ -z "$rest" ] || fail "rows 26-50 still show: $(tmux_screen | sed -n '26,50p' | grep -v '^ *$' | head -3)"
echo "terminal size: ok"
