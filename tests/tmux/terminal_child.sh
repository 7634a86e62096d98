#!/usr/bin/env bash
# In a real terminal: a child program started with RunCommand draws on the
# shared screen and reads the shared keyboard through the parent's console;
# afterwards the parent goes on with what the child left on the screen.
# Usage: terminal_child.sh PROBE
source "$(dirname "$0")/lib.sh"
probe=$1

tmux_start 90 30 "cd '$(dirname "$probe")' && ./PROBE parent"
wait_for "child here"
tmux_screen | grep -qF "parent before" || fail "the parent's text is gone"
tmux_keys c
wait_for "child got 99" 5 || fail "the child did not get its key"
tmux_keys p
wait_for "parent got 112" 5 || fail "the parent did not get its key"
wait_for_file "$TEST_DIR/stty.after" 5 || fail "no end"
grep -q "exit=0" "$TEST_DIR/status" || fail "status: $(cat "$TEST_DIR/status")"
cmp -s "$TEST_DIR/stty.before" "$TEST_DIR/stty.after" || fail "terminal modes not restored"
echo "child on the parent's console: ok"
