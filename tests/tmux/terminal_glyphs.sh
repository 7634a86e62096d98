#!/usr/bin/env bash
# In a real terminal: code page 437 glyphs and the sixteen colours show as
# they should; after SIGTERM the terminal is restored and the screen stays.
# Usage: terminal_glyphs.sh PROBE
source "$(dirname "$0")/lib.sh"
probe=$1

# The shell becomes the program (exec), so the pid it writes is the program's.
tmux_start 90 30 "cd '$(dirname "$probe")' && sh -c 'echo \$\$ > $TEST_DIR/pid; exec env TERM=screen-256color COLORTERM=truecolor ./PROBE glyphs'"
wait_for "Press Enter"
screen=$(tmux_screen)
# Row 1 holds codes 0-63: the smiley, the hearts, the arrows...
echo "$screen" | head -1 | grep -qF "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !" || fail "glyphs 1-33 wrong: $(echo "$screen" | head -1)"
echo "$screen" | sed -n 3p | grep -qF "ÇüéâäàåçêëèïîìÄÅ" || fail "glyphs 128-143 wrong"
echo "$screen" | sed -n 3p | grep -qF "░▒▓│┤" || fail "shade glyphs wrong"
# Colours: light red (PC 12, 255,85,85) on blue (PC 1, 0,0,170) in 24-bit form.
tmux_screen -e | grep -qF "38;2;255;85;85" || fail "no 24-bit light red in $(tmux_screen -e | sed -n 7p | cat -v | head -c 300)"
tmux_screen -e | grep -qF "48;2;0;0;170" || fail "no 24-bit blue background"

pid=$(cat "$TEST_DIR/pid")
[ -n "$pid" ] || fail "no program to signal"
kill -TERM "$pid"
wait_for_file "$TEST_DIR/stty.after" 5 || fail "no end after SIGTERM"
grep -q "exit=143" "$TEST_DIR/status" || fail "status after SIGTERM: $(cat "$TEST_DIR/status")"
cmp -s "$TEST_DIR/stty.before" "$TEST_DIR/stty.after" || fail "terminal modes not restored after SIGTERM"
tmux_screen | grep -qF "Press Enter" || fail "last screen not left visible after SIGTERM"
echo "terminal glyphs and SIGTERM: ok"
