#!/usr/bin/env bash
# In a real terminal: keys in both cursor modes reach the program as the
# right PC keys; after a normal end the terminal is restored and the last
# screen is still there.
# Usage: terminal_keys.sh PROBE
source "$(dirname "$0")/lib.sh"
probe=$1

tmux_start 90 30 "cd '$(dirname "$probe")' && TERM=screen-256color ./PROBE keys"
wait_for "Keys:"

last_line() { tmux_screen | grep -v '^$' | tail -1; }
send_and_expect() {  # HEX-BYTES EXPECTED-LAST-LINE
  local bytes=$1 expected=$2 i
  tmux_hex $bytes
  for ((i = 0; i < 60; i++)); do
    [ "$(last_line)" = "$expected" ] && return 0
    sleep 0.05
  done
  fail "bytes $bytes did not give '$expected' (last line: '$(last_line)')"
}
send_and_expect "1b 5b 41" "key 0 72"        # Up, normal cursor mode
send_and_expect "1b 4f 42" "key 0 80"        # Down, application cursor mode
send_and_expect "1b 4f 50" "key 0 59"        # F1 (SS3)
send_and_expect "1b 5b 31 32 7e" "key 0 60"  # F2 (CSI 12 ~)
send_and_expect "1b 5b 31 7e" "key 0 71"     # Home (CSI 1 ~)
send_and_expect "1b 5b 48" "key 0 71"        # Home (CSI H)
send_and_expect "1b 4f 46" "key 0 79"        # End (SS3 F)
send_and_expect "1b 5b 34 7e" "key 0 79"     # End (CSI 4 ~)
send_and_expect "1b" "key 27"                # a lone Escape
tmux_keys "Enter"
wait_for_file "$TEST_DIR/status" 5 || fail "the program did not end after Enter"
grep -q "exit=0" "$TEST_DIR/status" || fail "exit status: $(cat "$TEST_DIR/status")"
wait_for_file "$TEST_DIR/stty.after" 5
cmp -s "$TEST_DIR/stty.before" "$TEST_DIR/stty.after" || fail "terminal modes not restored"
# The last screen stays above the shell's next line.
tmux_screen | grep -qF "key 13" || fail "last screen not left visible"
echo "terminal keys: ok"
