#!/usr/bin/env bash
# SKWTYPE in a real 80 x 25 terminal: a picture of the magazine's own, packed
# into an ANSI.DAT here, shows its glyphs and colours and the prompt; Enter
# typed while a tall picture draws is swallowed; Enter at the prompt ends the
# viewer and the terminal is as it was, with the shell back.
# Usage: viewer_art.sh SKWTYPE ART.ANS
source "$(dirname "$0")/lib.sh"
viewer=$(realpath "$1")
art=$(realpath "$2")
[ -x "$viewer" ] || fail "no viewer at $viewer"
[ -f "$art" ] || fail "no picture at $art"
command -v python3 >/dev/null || fail "python3 is needed to pack the picture"

# The archive: the picture as section OPENER (its SAUCE record and end-of-file
# mark stripped), and a tall section of numbered lines.
work="$TEST_DIR/work"
mkdir -p "$work"
python3 - "$art" "$work/ANSI.DAT" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
sauce = data.rfind(b"\x1aSAUCE00")
if sauce < 0 and data[-128:].startswith(b"SAUCE00"):
    sauce = len(data) - 128
if sauce >= 0:
    data = data[:sauce]
    comment = data.rfind(b"COMNT")
    if comment >= 0 and b"\r\n" not in data[comment:]:
        data = data[:comment]
data = data.rstrip(b"\x1a")
lines = data.split(b"\r\n")
if lines and lines[-1] == b"":
    lines.pop()
out = [b"\xefOPENER"] + lines + [b"\xefOPENER", b"\xefTALL"]
out += [b"\x1b[1;3%dmtall line %d" % (n % 7 + 1, n) for n in range(1, 1000)]
out += [b"\xefTALL"]
open(sys.argv[2], "wb").write(b"\r\n".join(out) + b"\r\n")
EOF

# The viewer's status stays the pane's: the shell's own line comes after it.
run_viewer() {
  tmux_start 80 25 "cd '$work' && env TERM=screen-256color COLORTERM=truecolor '$viewer' $1 A; s=\$?; echo 'shell is back'; (exit \$s)"
}

prompt="P r e s s    E n t e r    T o    C o n t i n u e"

# 1. The picture.
run_viewer OPENER
wait_for "$prompt" || fail "no prompt"
screen=$(tmux_screen)
last=$(echo "$screen" | sed -n 25p)
[ "${last:16:48}" = "$prompt" ] || fail "prompt not on row 25 from column 17: '$last'"
echo "$screen" | grep -qF "skarnweave electronic magazine" || fail "the picture's title is missing"
echo "$screen" | grep -qF "▄▄▄▄" || fail "no half blocks (DCh) in: $(echo "$screen" | head -3)"
echo "$screen" | grep -qF "█" || fail "no full blocks (DBh)"
colours=$(tmux_screen -e)
# Blue (PC 1: 0,0,170) and cyan (PC 3: 0,170,170) foregrounds, white on blue.
echo "$colours" | grep -qF "38;2;0;0;170" || fail "no blue foreground in $(echo "$colours" | head -2 | cat -v)"
echo "$colours" | grep -qF "38;2;0;170;170" || fail "no cyan foreground"
echo "$colours" | grep -qF "48;2;0;0;170" || fail "no blue background"
[ -n "${SKW_VIEWER_CAPTURE:-}" ] && printf '%s\n' "$colours" > "$SKW_VIEWER_CAPTURE"

# Keys other than Enter change nothing.
tmux_keys Escape x Space
sleep 0.3
[ -s "$TEST_DIR/status" ] && fail "a key other than Enter ended the viewer"
tmux_keys Enter
wait_for_file "$TEST_DIR/stty.after" 5 || fail "Enter did not end the viewer"
grep -qx "exit=0" "$TEST_DIR/status" || fail "status: $(cat "$TEST_DIR/status")"
cmp -s "$TEST_DIR/stty.before" "$TEST_DIR/stty.after" || fail "terminal modes not restored"
wait_for "shell is back" 5 || fail "the shell's line did not follow the viewer"
# A 25-row showing leaves the picture and the prompt on the screen.
tmux_screen | grep -qF "$prompt" || fail "the prompt did not stay after the end"
tmux_cmd kill-server 2>/dev/null
rm -f "$TEST_DIR/status" "$TEST_DIR/stty.before" "$TEST_DIR/stty.after"
# A server of its own: the last one may still be going away on a busy machine.
TMUX_SOCKET="$TMUX_SOCKET-tall"

# 2. Enter typed while the tall picture draws (999 lines at 4 ms) is swallowed.
run_viewer TALL
wait_for "tall line" 5 || fail "the tall picture does not draw"
tmux_keys Enter
sleep 0.1
tmux_keys Enter
wait_for "$prompt" 20 || fail "no prompt after the tall picture"
sleep 0.3
[ -s "$TEST_DIR/status" ] && fail "an Enter typed during the drawing ended the viewer"
tmux_screen | grep -qF "tall line 999" || fail "the last line is not shown"
tmux_keys Enter
wait_for_file "$TEST_DIR/stty.after" 5 || fail "Enter at the prompt did not end the viewer"
grep -qx "exit=0" "$TEST_DIR/status" || fail "status: $(cat "$TEST_DIR/status")"
cmp -s "$TEST_DIR/stty.before" "$TEST_DIR/stty.after" || fail "terminal modes not restored"
echo "viewer art in tmux: ok"
