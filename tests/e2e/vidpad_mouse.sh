#!/usr/bin/env bash
# VIDPAD and the mouse through the real terminal front end in tmux, sent as the terminal's SGR
# mouse reports: a click puts the cursor on the cell (also in a larger terminal, whose margin is
# no cell), a drag marks a block that shows highlighted and copies and pastes, a right click
# takes up a cell's colours, a click on a menu bar's item answers it; a copy's text reaches the
# terminal's clipboard. The terminal reports the mouse only while VIDPAD runs: not after F10,
# SIGTERM or a suspend, and not with --no-mouse.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
vidpad="$build/vidpad"
[[ -x "$vidpad" ]] || fail "no $vidpad"

status=$(status_line A)
# The pane's mouse modes: button-event tracking and the SGR form.
mouse_modes() { t display -p '#{mouse_button_flag} #{mouse_sgr_flag}'; }
expect_mouse() { [[ "$(mouse_modes)" == "$1" ]] || fail "$2: mouse modes $(mouse_modes), expected $1"; }
# sgr B COL ROW M|m: one SGR report, as a terminal sends it, at the terminal's cell.
sgr() { t send-keys -H $(printf '\e[<%d;%d;%d%s' "$1" "$2" "$3" "$4" | od -An -tx1); }
click() { sgr 0 "$2" "$1" M; sgr 0 "$2" "$1" m; }       # click ROW COL
row_is() { [[ "$(row "$1")" == "$2"* ]]; }
expect_row() { eventually 30 row_is "$1" "$2" || fail "row $1: '$(row "$1")', expected '$2'"; }
# given_back WHEN: the program has ended, the terminal is restored and reports no mouse, and
# the output switched the mouse modes off.
given_back() {
  wait_for "EXIT="
  restored
  expect_mouse "0 0" "$1"
  grep -qF $'\e[?1006l\e[?1002l' "$E2E_WORK/output" ||
    fail "no mouse mode-off sequence in the output $1"
}
editing() {  # start WIDTH HEIGHT [OPTIONS]: VIDPAD over blank slot files, editing slot A
  blank_slot_files
  start "$1" "$2" "COLORTERM= $vidpad ${3:-}"
  count_bells  # keeps the output, for the mode-off sequences
  wait_for "PRESS ANY KEY TO CONTINUE..."
  t send-keys x
  wait_for "$status"
}

# --- click, drag, right click and a bar click on an 80x25 terminal.
editing 80 25
expect_mouse "1 1" "while editing"
t send-keys hello Enter world
wait_for world
click 2 3
t send-keys X
expect_row 2 "woXld"

# A drag from (1,1) to (2,2) marks the block: its cells show their colours swapped (blue on
# white for bright white on blue); a cell beside it keeps its own.
sgr 0 1 1 M; sgr 32 2 2 M; sgr 0 2 2 m
highlighted() { [[ "$(colours 2 2)" == "fg=34 bg=47" ]]; }
eventually 30 highlighted || fail "marked cell (2,2): $(colours 2 2)"
expect_colours 1 1 "fg=34 bg=47"
expect_colours 1 3 "fg=97 bg=44"
# Copied, then pasted with its top-left at a click on (5,1). The copy's text reaches tmux as
# OSC 52, which it keeps as a paste buffer.
t set -s set-clipboard on
t send-keys M-k
buffer_is() { [[ "$(t show-buffer 2>/dev/null)" == $'he\nwo' ]]; }
eventually 30 buffer_is || fail "the copy's text in tmux's buffer: '$(t show-buffer 2>&1)'"
click 5 1
t send-keys M-p
expect_row 5 "he"
expect_row 6 "wo"
expect_colours 1 1 "fg=97 bg=44"  # the copy dropped the mark

# A right click on a blank of the page (white on black) makes it the drawing colours; the
# cursor stays where the paste left it.
sgr 2 40 10 M
t send-keys Q
expect_row 5 "Qe"
expect_colours 5 1 "fg=37 bg=40"

# At the screen menu a click on "NEXT SCREEN" answers F2: slot B.
t send-keys F1
wait_for "NEXT SCREEN"
click 25 22
wait_for "$(status_line B)"
# At the help pages a click does nothing; F10 leaves them.
t send-keys F5
wait_for "Page 1 of 3"
click 25 5
sleep 0.3
screen | grep -qF "Page 1 of 3" || fail "a click left the help pages"

t send-keys F10
wait_for "$(status_line B)"
t send-keys F10
given_back "after F10"
t kill-server 2>/dev/null || true

# --- a larger terminal: the page is centred, 10 columns and 3 rows in; a click on the margin
# is no cell, and the page's cells are found past it.
E2E_SOCKET="e2e-$$-$RANDOM-large"
editing 100 31
click 2 5   # the margin
t send-keys a
click $((3 + 4)) $((10 + 6))
t send-keys b
wait_for "b"
screen | sed -n 4p | grep -q "^ *a" || fail "the margin click moved the cursor: $(screen | sed -n 4p)"
screen | sed -n 7p | grep -q "^          .....b" || fail "page cell (4,6): '$(screen | sed -n 7p)'"
t kill-server 2>/dev/null || true

# --- SIGTERM: the terminal is left without mouse reports.
E2E_SOCKET="e2e-$$-$RANDOM-term"
editing 80 25
kill -TERM "$(pane_pid vidpad)"
given_back "after SIGTERM"
t kill-server 2>/dev/null || true

# --- --no-mouse: the terminal's mouse is left alone.
E2E_SOCKET="e2e-$$-$RANDOM-nomouse"
editing 80 25 --no-mouse
expect_mouse "0 0" "with --no-mouse"
t send-keys F10
wait_for "EXIT="
t kill-server 2>/dev/null || true

# --- suspended from a shell with job control: no mouse while the shell has the terminal, the
# mouse again after fg.
E2E_SOCKET="e2e-$$-$RANDOM-suspend"
blank_slot_files
start_in_shell "$vidpad"
t send-keys x
wait_for "$status"
expect_mouse "1 1" "before the suspend"
count_bells  # keeps the output from here on
pid=$(pane_pid vidpad)
kill -TSTP "$pid"
wait_for "Stopped"
expect_mouse "0 0" "while suspended"
grep -qF $'\e[?1006l\e[?1002l' "$E2E_WORK/output" ||
  fail "no mouse mode-off sequence in the output on the suspend"
t send-keys fg Enter
wait_for "$status"
expect_mouse "1 1" "after fg"
grep -qF $'\e[?1002h\e[?1006h' "$E2E_WORK/output" || fail "the mouse was not taken again after fg"
t send-keys F10
wait_for '$ '
expect_mouse "0 0" "after F10 from the shell"
echo "PASS"
