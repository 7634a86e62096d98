#!/usr/bin/env bash
# The magazine in a real xterm under Xvfb, with xterm's own TERM=xterm (an
# entry of 8 colours, no COLORTERM): the console asks the terminal and draws
# in direct colour, the PC's colours exactly, so every pair keeps the PC's
# contrast and brown is brown; an xterm without direct colour gets the
# 256-colour cube; one of 80 x 24 that allows it is asked for 80 x 25. The
# terminal's answers never reach the program as keys.
# What the program writes is recorded by script(1) between it and xterm.
# Usage: xterm_colours.sh SKW3 PROBE
set -u
skw3=$(realpath "$1")
probe=$(realpath "$2")
fail() { echo "FAIL: $*" >&2; exit 1; }
TEST_DIR=$(mktemp -d)
exec 3> "$TEST_DIR/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
cleanup() {
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  [ -n "${KEEP:-}" ] || rm -rf "$TEST_DIR"
}
trap cleanup EXIT
for ((i = 0; i < 100; i++)); do [ -s "$TEST_DIR/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$TEST_DIR/display")"
[ "$DISPLAY" != ":" ] || fail "Xvfb did not start"

# run_in_xterm LOG SECONDS [XTERM OPTIONS...] -- PROGRAM [ARGS]: PROGRAM, in
# its own folder, in an xterm of 80 x 25 for SECONDS, its output in LOG.
run_in_xterm() {
  local log=$1 seconds=$2 options=()
  shift 2
  while [ "$1" != "--" ]; do options+=("$1"); shift; done
  shift
  env -u COLORTERM TERM=xterm xterm -geometry 80x25 "${options[@]}" -e \
    script -q -f -c "cd '$(dirname "$1")' && env -u COLORTERM TMPDIR='$TEST_DIR' SKW_DRIVE_C='$TEST_DIR' $*" "$log" &
  local xterm=$!
  sleep "$seconds"
  kill "$xterm" 2>/dev/null
  wait "$xterm" 2>/dev/null
}

# Every colour the program set, one a line.
renditions() { grep -ao $'\e\[[0-9;]*m' "$1" | sort -u; }

# 1. Stock xterm: direct colour, and the start's screen drawn in it.
run_in_xterm "$TEST_DIR/stock.log" 4 -- "$skw3"
grep -aq "Volume" "$TEST_DIR/stock.log" || fail "the magazine did not start in xterm"
renditions "$TEST_DIR/stock.log" > "$TEST_DIR/stock.sgr"
grep -q '38;2;170;170;170[;m]' "$TEST_DIR/stock.sgr" || fail "the PC's grey is not drawn in direct colour: $(head -5 "$TEST_DIR/stock.sgr" | cat -v)"
# Apart from the probe's own RGB and the resets, no palette colour at all.
grep -v $'\e\[m$\|38;2;\|48;2;' "$TEST_DIR/stock.sgr" | grep -q . &&
  fail "palette colours in a direct-colour xterm: $(grep -v $'\e\[m$\|38;2;\|48;2;' "$TEST_DIR/stock.sgr" | head -3 | cat -v)"

# 2. An xterm told not to keep RGB colours: the 256-colour cube.
run_in_xterm "$TEST_DIR/indexed.log" 4 -xrm 'XTerm*directColor: false' -- "$skw3"
grep -aq "Volume" "$TEST_DIR/indexed.log" || fail "the magazine did not start in xterm without direct colour"
renditions "$TEST_DIR/indexed.log" | grep -v "38;2;1;2;3m" > "$TEST_DIR/indexed.sgr"
grep -q "38;5;" "$TEST_DIR/indexed.sgr" || fail "no 256-colour codes: $(head -5 "$TEST_DIR/indexed.sgr" | cat -v)"
grep -q "38;2;\|48;2;" "$TEST_DIR/indexed.sgr" && fail "direct colour sent to an xterm that does not keep it"

# 3. An xterm of 80 x 24 that allows window operations is asked for 80 x 25,
# and the start goes on.
run_in_xterm "$TEST_DIR/small.log" 4 -geometry 80x24 -xrm 'XTerm*allowWindowOps: true' -- "$skw3"
grep -aq "this one is 80 x 24" "$TEST_DIR/small.log" || fail "no notice in an xterm of 80 x 24"
grep -aq "Volume" "$TEST_DIR/small.log" || fail "the xterm of 80 x 24 was not asked for, or did not give, 80 x 25"

# 4. The answers are no keys: the key probe shows none typed.
run_in_xterm "$TEST_DIR/keys.log" 2 -- "$probe" keys
grep -aq "Keys:" "$TEST_DIR/keys.log" || fail "the key probe did not start"
grep -aq "key " "$TEST_DIR/keys.log" && fail "an answer of the terminal reached the program as a key: $(grep -ao 'key [0-9 ]*' "$TEST_DIR/keys.log" | head -3)"
echo "xterm colours: direct colour asked and used"
