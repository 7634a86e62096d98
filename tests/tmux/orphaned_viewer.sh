#!/usr/bin/env bash
# In a real terminal: SKW3 killed outright (SIGKILL, so it cannot end its
# viewer itself) while the viewer shows the opening screen. The viewer ends
# with it instead of waiting on for keys until the session ends, and it
# leaves the terminal's modes alone: they were SKW3's to restore.
# Usage: orphaned_viewer.sh SKW3
source "$(dirname "$0")/lib.sh"
magazine_under_test "$1"

tmux_start 80 25 "cd '$(dirname "$skw3")' && TMPDIR='$work' SKW_DRIVE_C='$drive' ./SKW3"
wait_for "Volume" 15
tmux_keys Enter                      # ends the gag's pauses
wait_for "P r e s s    E n t e r" 20  # the viewer shows the opener
pane_pid=$(tmux_cmd display-message -p -t t '#{pane_pid}')
tty=$(tmux_cmd display-message -p -t t '#{pane_tty}')
skw3_pid=$(pgrep -P "$pane_pid" -x SKW3)
[ -n "$skw3_pid" ] || fail "no SKW3 in the pane"
viewer_pid=$(pgrep -P "$skw3_pid" -x SKWTYPE.EXE)
[ -n "$viewer_pid" ] || fail "no viewer under SKW3"
modes=$(stty -g -F "$tty")

kill -KILL "$skw3_pid"
ended() {  # gone, or a zombie waiting for its new parent
  local state
  state=$(awk '{print $3}' "/proc/$viewer_pid/stat" 2>/dev/null)
  [ -z "$state" ] || [ "$state" = Z ]
}
for ((i = 0; i < 60; i++)); do
  ended && break
  sleep 0.05
done
if ! ended; then
  kill -KILL "$viewer_pid"
  fail "the viewer waits on after SKW3 was killed"
fi
[ "$(stty -g -F "$tty")" = "$modes" ] || fail "the viewer changed the terminal's modes on its way out"
echo "orphaned viewer: ended with SKW3, terminal untouched: ok"
