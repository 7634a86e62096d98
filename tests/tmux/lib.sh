# Helpers for the tests that run a program in a real terminal: a tmux server
# of the test's own, keys sent with send-keys, the screen read with
# capture-pane. Source this file; each test calls tmux_start first.
set -u

TMUX_SOCKET="skw-test-$$"
tmux_cmd() { tmux -L "$TMUX_SOCKET" "$@"; }

# tmux_start COLUMNS ROWS COMMAND...: starts COMMAND in a detached session.
# The pane stays after the program ends, so its last screen can be read.
tmux_start() {
  local cols=$1 rows=$2
  shift 2
  tmux_cmd -f /dev/null new-session -d -s t -x "$cols" -y "$rows" \
    "stty -g > '$TEST_DIR/stty.before'; $*; echo \"exit=\$?\" > '$TEST_DIR/status'; stty -g > '$TEST_DIR/stty.after'; sleep 60"
  tmux_cmd set-option -t t -g remain-on-exit on >/dev/null
}

tmux_keys() { tmux_cmd send-keys -t t "$@"; }
tmux_hex() { tmux_cmd send-keys -t t -H "$@"; }
tmux_screen() { tmux_cmd capture-pane -t t -p "$@"; }

# wait_for TEXT [SECONDS]: waits until TEXT shows on the screen.
wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    tmux_screen | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  echo "timed out waiting for: $text" >&2
  tmux_screen >&2
  return 1
}

# to_main_menu: from the start's disk check to the main menu: the gag cut
# short, the opener's prompt, the chooser's first layout.
to_main_menu() {
  tmux_keys Space
  wait_for "P r e s s" 30 || fail "no opener"
  tmux_keys Enter
  wait_for "Cyan Tower" || fail "no chooser"
  tmux_keys Enter
  wait_for "Introduction" || fail "no main menu"
}

# wait_for_file FILE [SECONDS]
wait_for_file() {
  local file=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    [ -s "$file" ] && return 0
    sleep 0.05
  done
  echo "timed out waiting for $file" >&2
  tmux_screen >&2
  return 1
}

fail() { echo "FAIL: $*" >&2; exit 1; }

TEST_DIR=$(mktemp -d)
cleanup() {
  tmux_cmd kill-server 2>/dev/null
  rm -rf "$TEST_DIR"
}
trap cleanup EXIT

# magazine_under_test SKW3: sets skw3 to the magazine's program and makes
# work (its TMPDIR) and drive (its drive C:) in the test's folder.
magazine_under_test() {
  skw3=$(realpath "$1")
  [ -x "$skw3" ] || fail "no magazine at $skw3"
  work="$TEST_DIR/tmp"
  drive="$TEST_DIR/drive"
  mkdir -p "$work" "$drive"
}
