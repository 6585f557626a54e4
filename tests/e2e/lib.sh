# Shared helpers of the end-to-end scripts: a private tmux server per script, cleaned up on exit.
# Scripts source this file; it is not a test of its own.
set -euo pipefail

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v tmux >/dev/null || skip "tmux is not installed"

E2E_SOCKET="e2e-$$-$RANDOM"
E2E_WORK=$(mktemp -d)
cleanup() {
  tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
  # A VIDPAD the server's end hangs up on may still be writing its recovery files there: try
  # again until it is done, and never let the clean-up decide the script's result.
  local i
  for ((i = 0; i < 50; i++)); do
    rm -rf "$E2E_WORK" 2>/dev/null && return 0
    sleep 0.1
  done
  rm -rf "$E2E_WORK" || true
}
trap cleanup EXIT

t() { tmux -L "$E2E_SOCKET" "$@"; }

# Prints TTY=cooked when the terminal's line discipline is back to normal, TTY=raw otherwise.
# The quotes inside the words keep "TTY=" out of the command line itself, so that a check typed
# into a shell is not answered by its own echo.
E2E_TTY_CHECK='if stty -a | grep -qE "(^| )icanon" && stty -a | grep -qE "(^| )echo( |$)"; then echo "TTY""=cooked"; else echo "TTY""=raw"; fi'

# restored: the terminal modes a program may change are back to their defaults.
restored() {
  wait_for "TTY="
  screen | grep -q "TTY=cooked" || fail "line discipline left raw"
  local modes
  modes=$(t display -p '#{alternate_on} #{cursor_flag} #{wrap_flag} #{keypad_cursor_flag}')
  [[ "$modes" == "0 1 1 0" ]] || fail "terminal modes left changed (alt cursor wrap appcursor): $modes"
}

# start WIDTH HEIGHT COMMAND...: a detached session running COMMAND in $E2E_WORK; the pane stays
# after the command ends, so its last screen and exit status can be read.
start() {
  local w=$1 h=$2
  shift 2
  t -f /dev/null new-session -d -x "$w" -y "$h" -c "$E2E_WORK" \
    "TERM=tmux-256color; export TERM; $*; echo \"EXIT=\$?\"; $E2E_TTY_CHECK; sleep 600"
  t set -s escape-time 0
  t set -g remain-on-exit on
}

# status_line LETTER: VIDPAD's row 25 while it edits that slot.
status_line() { echo "CURRENT SCREEN=$1      F1=SCREEN  F2=COLOR  F3=FILE  F4=ALIGN  F5=HELP  F10=QUIT"; }

# start_in_shell PROGRAM: an 80x25 session running an interactive shell with job control (as
# users run programs), PROGRAM started from it and its title screen up.
start_in_shell() {
  t -f /dev/null new-session -d -x 80 -y 25 -c "$E2E_WORK" \
    "env -i HOME=$E2E_WORK PATH=$PATH TERM=tmux-256color PS1='$ ' INPUTRC=/dev/null bash --norc --noprofile -i"
  t set -s escape-time 0
  wait_for '$'
  t send-keys "$1" Enter
  wait_for "PRESS ANY KEY TO CONTINUE..."
}

screen() { t capture-pane -p; }
screen_sgr() { t capture-pane -p -e -N; }

# wait_for TEXT [SECONDS]: until the pane shows TEXT. The default allows for a sanitizer build on
# a loaded machine; a wait that is met costs no more for it.
wait_for() {
  local text=$1 limit=${2:-30} i
  for ((i = 0; i < limit * 20; i++)); do
    screen | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  screen >&2
  fail "timed out waiting for: $text"
}

# colours ROW COL [--blank]: "fg=N bg=N" of one cell of the pane (see cell_colours.py).
colours() { screen_sgr | python3 "$(dirname "${BASH_SOURCE[0]}")/cell_colours.py" "$@"; }

# expect_colours ROW COL EXPECTED: fails unless the cell's colours are EXPECTED ("fg=N bg=N").
# A blank shows no foreground, and the program may draw it in any: of a blank only the
# background (and blinking) is compared.
expect_colours() {
  local got want=$3
  got=$(colours "$1" "$2" --blank)
  if [[ "$got" == *" blank" ]]; then
    got=${got% blank}
    got=${got#fg=* }
    want=${want#fg=* }
  fi
  [[ "$got" == "$want" ]] || fail "cell ($1,$2): $got, expected $3"
}

# eventually SECONDS COMMAND...: until COMMAND succeeds, or fails after SECONDS.
eventually() {
  local limit=$1 i
  shift
  for ((i = 0; i < limit * 20; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# count_bells: from now on the pane's output is kept, and bells prints how many BEL bytes it
# held. tmux's own bell alert cannot count them: it merges bells that reach it in one read.
count_bells() {
  : >"$E2E_WORK/output"
  t pipe-pane -o "cat >>'$E2E_WORK/output'"
}
bells() { tr -cd '\a' <"$E2E_WORK/output" | wc -c; }

# row N: one row of the pane (1-based), trailing blanks kept as tmux gives them.
row() { screen | sed -n "${1}p"; }

# pane_pid NAME: the process NAME started by this script's pane (not another script's, which may
# run at the same time).
pane_pid() { pgrep -P "$(t display -p '#{pane_pid}')" -x "$1"; }

# blank_slot_files: four slot files of blanks in white on black in $E2E_WORK, so that start-up
# loads them all and goes straight to editing.
blank_slot_files() {
  python3 - "$E2E_WORK" <<'PY'
import sys
data = bytes([253, 0, 184, 0, 0, 0, 15]) + bytes([32, 7]) * 1920 + bytes([26])
data += bytes((128 - len(data) % 128) % 128)
for letter in "ABCD":
    open("%s/SCRN%s.BLD" % (sys.argv[1], letter), "wb").write(data)
PY
}

# answer_slot_prompts: in a folder without slot files, start-up asks about each of the four in
# turn; F1 at each goes on to editing slot A.
answer_slot_prompts() {
  local letter
  for letter in A B C D; do
    wait_for "SCRN$letter.BLD NOT FOUND ON DEFAULT DRIVE"
    t send-keys F1
  done
}

# start_xvfb: a display of our own in DISPLAY (Xvfb picks a free number), its process in
# xvfb_pid for the script to stop.
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
start_xvfb() { start_xvfb_in "$E2E_WORK"; }
