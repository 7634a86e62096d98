#!/usr/bin/env bash
# In a real terminal under a shell with job control: Ctrl-Z gives the
# terminal back as it was found and stops the magazine with its viewer; bg
# (SIGCONT in the background) does not take the terminal, the job stops again
# until fg; fg brings raw mode and the screen back; the magazine then ends
# normally with the terminal as before and its working directory gone.
# Usage: job_control.sh SKW3
source "$(dirname "$0")/lib.sh"
magazine_under_test "$1"

tmux_start 90 30 "env PS1='$ ' TERM=xterm-256color bash --norc --noprofile -i"
tty=$(tmux_cmd display-message -p -t t '#{pane_tty}')
pane_modes() { stty -g -F "$tty"; }
cursor_shown() { [ "$(tmux_cmd display-message -p -t t '#{cursor_flag}')" = 1 ]; }
shell_line() {  # COMMAND: typed at the prompt
  tmux_keys -l "$1"
  tmux_keys Enter
}

wait_for '$'
shell_line "stty -g > $TEST_DIR/modes.shell"
shell_line "cd '$(dirname "$skw3")'"
shell_line "TMPDIR='$work' SKW_DRIVE_C='$drive' ./SKW3"
wait_for "Volume" 15
tmux_keys Enter                      # ends the gag's pauses
wait_for "P r e s s    E n t e r" 20  # the viewer shows the opener
raw=$(pane_modes)
[ "$raw" != "$(cat "$TEST_DIR/modes.shell")" ] || fail "the magazine runs in the shell's modes"

tmux_keys C-z
wait_for "Stopped" 5 || fail "Ctrl-Z did not stop the job"
cursor_shown || fail "stopped with the cursor hidden"
shell_line "stty -g > $TEST_DIR/modes.stopped"
wait_for_file "$TEST_DIR/modes.stopped" 5
cmp -s "$TEST_DIR/modes.shell" "$TEST_DIR/modes.stopped" || fail "stopped, the terminal keeps other modes"
sleep 0.3
prompt=$(pane_modes)  # the shell's own while it reads a line

shell_line "bg"
sleep 0.5
shell_line "jobs -l"
wait_for "Stopped (tty output)" 5 || fail "continued in the background, the job did not stop for its terminal"
sleep 0.3
[ "$(pane_modes)" = "$prompt" ] || fail "bg: the terminal's modes were taken from the shell"
tmux_screen | grep -qF '$ bg' || fail "bg: the magazine drew over the shell"
cursor_shown || fail "bg: the cursor was hidden"

shell_line "fg"
wait_for "P r e s s    E n t e r" 5 || fail "fg: the screen did not come back"
tmux_screen | grep -q '\$ fg' && fail "fg: the shell's lines are still on the screen"
[ "$(pane_modes)" = "$raw" ] || fail "fg: raw mode did not come back"

# A stop from outside (kill -TSTP) gives the terminal back first too.
shell_pid=$(tmux_cmd display-message -p -t t '#{pane_pid}')
skw3_pid=$(pgrep -P "$(pgrep -P "$shell_pid" -x bash || echo "$shell_pid")" -x SKW3)
[ -n "$skw3_pid" ] || fail "no SKW3 under the shell"
kill -TSTP "$skw3_pid"
wait_for "Stopped" 5 || fail "kill -TSTP did not stop the job"
cursor_shown || fail "stopped from outside with the cursor hidden"
shell_line "fg"
wait_for "P r e s s    E n t e r" 5 || fail "fg after kill -TSTP: the screen did not come back"
[ "$(pane_modes)" = "$raw" ] || fail "fg after kill -TSTP: raw mode did not come back"

tmux_keys Enter                      # the viewer's prompt
wait_for "Menu" 10 || fail "no chooser after fg"
tmux_keys Enter
sleep 0.5
tmux_keys Escape
wait_for "Exit Skarnweave" 10 || fail "no exit prompt"
tmux_keys Y
wait_for "leave the node light on" 10 || fail "no farewell"
# fg's status is the job's.
shell_line "echo \"exit=\$?\" > $TEST_DIR/status"
wait_for_file "$TEST_DIR/status" 15 || fail "the magazine did not end"
grep -q "exit=0" "$TEST_DIR/status" || fail "exit status: $(cat "$TEST_DIR/status")"
shell_line "stty -g > $TEST_DIR/modes.after"
wait_for_file "$TEST_DIR/modes.after" 5
cmp -s "$TEST_DIR/modes.shell" "$TEST_DIR/modes.after" || fail "terminal modes not restored"
cursor_shown || fail "the cursor stays hidden"
[ -z "$(ls -A "$work")" ] || fail "working directory left behind: $(ls "$work")"
echo "job control: ok"
