#!/usr/bin/env bash
# Undo and redo, the glyph picker and the cell inspector through the real terminal front end in
# tmux, the Alt keys sent as ESC + letter: Ctrl+L's clear undone and redone, a glyph typed from
# the picker's table, whose row 25 then gives the status line back, and the inspector's line
# until the next key.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
vidpad="$build/vidpad"
[[ -x "$vidpad" ]] || fail "no $vidpad"
command -v python3 >/dev/null || skip "python3 is not installed"

blank_slot_files

trimmed() { row "$1" | sed 's/ *$//'; }
row_is() { [[ "$(trimmed "$1")" == "$2" ]]; }
expect() { eventually 30 row_is "$1" "$2" || fail "row $1: '$(trimmed "$1")', expected '$2'"; }
alt() { t send-keys -H 1b "$(printf '%x' "'$1")"; }

status=$(status_line A)
start 80 25 "$vidpad"
wait_for "PRESS ANY KEY TO CONTINUE..."
t send-keys x
wait_for "$status"

# --- Ctrl+L clears the slot; Alt+Z brings it back, Alt+Y clears it again, Alt+Z once more.
t send-keys "HELLO" Enter "WORLD"
expect 2 "WORLD"
t send-keys C-l
expect 1 ""
alt z
expect 1 "HELLO"
expect 2 "WORLD"
alt y
expect 2 ""
alt z
expect 2 "WORLD"

# --- The picker: its table over the drawing, code 201 typed at the cursor, then Esc.
alt g
wait_for "0 1 2 3 4 5 6 7 8 9 A B C D E F"
wait_for "CODE   1 &H01"
t send-keys 2 0 1
wait_for "CODE 201 &HC9"
t send-keys Enter Escape
wait_for "$status"
expect 2 "WORLD╔"
screen | grep -qF "0 1 2 3 4 5 6 7 8 9 A B C D E F" && fail "the table is still shown"
expect 3 ""

# --- The inspector: the cell under the cursor, until the next key.
t send-keys Left
alt q
wait_for "AT 2,6  CHR 201 &HC9 ╔  ATTR 31 BRIGHT WHITE ON BLUE  &HB800:170"
t send-keys "!"
wait_for "$status"
expect 2 "WORLD!"
echo "PASS"
