#!/usr/bin/env bash
# In tmux, which answers the console's questions with its device attributes
# alone: the program starts at once in what terminfo says, none of the
# answers reaches it as a key, and keys sent as it starts arrive in order.
# Usage: terminal_questions.sh PROBE
source "$(dirname "$0")/lib.sh"
probe=$1

tmux_start 90 30 "cd '$(dirname "$probe")' && env -u COLORTERM TERM=screen-256color ./PROBE keys"
tmux_keys -l "xyz"
wait_for "Keys:"
wait_for "key 122" 5 || fail "the keys sent at the start did not all arrive"
keys=$(tmux_screen | grep "^key " | tr '\n' '|')
[ "$keys" = "key 120|key 121|key 122|" ] || fail "keys other than those sent, or out of order: $keys"
tmux_keys Enter
wait_for_file "$TEST_DIR/stty.after" 5 || fail "the program did not end after Enter"
cmp -s "$TEST_DIR/stty.before" "$TEST_DIR/stty.after" || fail "terminal modes not restored"
echo "terminal questions: answered by tmux, no key from them"
