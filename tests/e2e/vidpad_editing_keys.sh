#!/usr/bin/env bash
# VIDPAD's editing keys through the real terminal front end in tmux, each sent as the bytes a
# real terminal sends for it (tests/data/terminal-keys.tsv: xterm, the Linux console, kitty,
# tmux): Del, Ins, Alt-D and Alt-I on a typed row, Alt-H then Alt-V from a typed character,
# Ctrl-PgDn then Ctrl-Home, Shift-Tab, and Alt-= picking up a colour.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
vidpad="$build/vidpad"
[[ -x "$vidpad" ]] || fail "no $vidpad"
command -v python3 >/dev/null || skip "python3 is not installed"
keys_tsv="$here/../data/terminal-keys.tsv"

blank_slot_files

# press SETUP KEY: sends what that terminal sends for the key.
press() {
  local hex
  hex=$(awk -F'\t' -v s="$1" -v k="$2" '$1 == s && $3 == k { print $4; exit }' "$keys_tsv")
  [[ -n "$hex" && "$hex" != "-" ]] || fail "no bytes for $2 from $1 in terminal-keys.tsv"
  # shellcheck disable=SC2086  # one argument per byte
  t send-keys -H $hex
}
trimmed() { row "$1" | sed 's/ *$//'; }
row_is() { [[ "$(trimmed "$1")" == "$2" ]]; }
# expect ROW TEXT: until row ROW reads TEXT (trailing blanks aside).
expect() { eventually 30 row_is "$1" "$2" || fail "row $1: '$(trimmed "$1")', expected '$2'"; }
cell() { row "$1" | cut -c "$2"; }
# The background of a blank: a blank's character colour cannot be seen, and is not always sent.
expect_bg() {  # ROW COL EXPECTED
  local got
  got=$(colours "$1" "$2")
  [[ "${got#* }" == "$3"* ]] || fail "cell ($1,$2): $got, expected $3"
}
drawn="fg=97 bg=44"  # typing: bright white on blue

status=$(status_line A)
start 80 25 "$vidpad"
wait_for "PRESS ANY KEY TO CONTINUE..."
t send-keys x
wait_for "$status"
count_bells

# --- Del, Ins, Alt-D, Alt-I on a typed row. Each page key switches the traps off while it
# works, and a cursor key pressed meanwhile would be ignored, so each result is awaited.
t send-keys "ABCDEFGH" Enter "SECOND" Up Left Left Left Left  # cursor on the C
expect 2 "SECOND"
press xterm Del
expect 1 "ABDEFGH"
press linux Ins
expect 1 "AB DEFGH"
expect_bg 1 3 "bg=44"                 # the blank on the drawing background
expect_bg 1 20 "bg=40"                # the loaded blanks moved on with their colours
press tmux-sendkeys Alt+D
expect 1 "SECOND"
expect 2 ""
press kitty-flags25 Alt+I
expect 1 ""
expect 2 "SECOND"

# --- Alt-H then Alt-V from a typed "=" at (5,10).
t send-keys Down Down Down Down Right Right Right Right Right Right Right "=" Left
expect 5 "         ="
press xterm-app Alt+H                 # columns 10 to 80 of row 5; the cursor goes to (6,10)
line=$(printf '=%.0s' {1..71})
expect 5 "         $line"
expect_colours 5 80 "$drawn"
t send-keys Up
press kitty-flags1 Alt+V              # rows 6 to 24 of column 10; the cursor goes to (5,11)
expect 24 "         ="
for r in 6 12 23; do [[ "$(cell $r 10)" == "=" ]] || fail "Alt-V: row $r reads '$(trimmed $r)'"; done
expect_colours 24 10 "$drawn"
t send-keys "!"
expect 5 "         =!${line:2}"

# --- Ctrl-PgDn then Ctrl-Home: a character typed at each corner; (24,80) does not scroll.
press xterm Ctrl+PgDn
t send-keys "Z"
expect 24 "         =$(printf ' %.0s' {1..69})Z"
expect 2 "SECOND"
[[ "$(row 25)" == "$status"* ]] || fail "status line after typing at (24,80): $(row 25)"
press kitty-legacy-app Ctrl+Home
t send-keys "H"
expect 1 "H"

# --- Shift-Tab: eight columns back from column 18.
t send-keys Tab Tab
press linux Shift+Tab
t send-keys "T"
expect 1 "H        T"

# --- Alt-C to the centre, Alt-= takes the colours of its loaded blank (white on black) with two
# tones, and what is typed next has them.
press tmux-sendkeys Alt+C
press xterm-app Alt+=
bells_are_two() { [[ "$(bells)" -eq 2 ]]; }
eventually 30 bells_are_two || fail "Alt-= gave $(bells) bells, expected 2"
t send-keys "km"
expect 12 "         =$(printf ' %.0s' {1..29})km"  # column 10 holds Alt-V's line
expect_colours 12 40 "fg=37 bg=40"
expect_colours 12 41 "fg=37 bg=40"
expect_colours 1 10 "$drawn"
sleep 0.5
bells_are_two || fail "Alt-= gave $(bells) bells, expected 2"
echo "PASS"
