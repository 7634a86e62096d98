#!/usr/bin/env bash
# SKW3 in a real terminal whose terminfo entry asks for padding (vt100's
# cursor address, clear, attributes ... carry delays such as $<5>): the
# screens show no padding as text, from the start to the farewell, and the
# terminal is given back as it was.
# Usage: terminal_padding.sh SKW3
source "$(dirname "$0")/lib.sh"
magazine_under_test "$1"
infocmp -1 vt100 | grep -q '\$<' || fail "this vt100 entry asks for no padding"

no_padding_shown() {
  tmux_screen | grep -qF '$<' && fail "padding shown as text on $1: $(tmux_screen | grep -F '$<' | head -3)"
  return 0
}

tmux_start 80 25 "cd '$(dirname "$skw3")' && TMPDIR='$work' SKW_DRIVE_C='$drive' TERM=vt100 ./SKW3"
wait_for "Volume" 15 || fail "no start"
no_padding_shown "the start"
tmux_keys Space
wait_for "P r e s s" 30 || fail "no opener"
tmux_keys Enter
wait_for "Cyan Tower" || fail "no chooser"
no_padding_shown "the chooser"
tmux_keys Enter
wait_for "Introduction" || fail "no main menu"
no_padding_shown "the main menu"
tmux_keys Escape
sleep 0.2
tmux_keys y
wait_for_file "$TEST_DIR/stty.after" 10 || fail "the magazine did not end"
grep -q "exit=0" "$TEST_DIR/status" || fail "status: $(cat "$TEST_DIR/status")"
no_padding_shown "the farewell"
cmp -s "$TEST_DIR/stty.before" "$TEST_DIR/stty.after" || fail "terminal modes not restored"
echo "terminal padding: none shown"
