#!/usr/bin/env bash
# VIDPAD's screen, colour and align menus through the real terminal front end in tmux: a slot
# switch named on the status line, the border colour in the frame, typing in a chosen colour,
# and a word centred on its row.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
vidpad="$build/vidpad"
[[ -x "$vidpad" ]] || fail "no $vidpad"

blank_slot_files


# 100x30: the page stands from terminal cell (3,11) inside the border frame.
start 100 30 "$vidpad"
wait_for "PRESS ANY KEY TO CONTINUE..."
t send-keys x
wait_for "$(status_line A)"

# F1 F2: slot B, named on the status line.
t send-keys F1
wait_for "F1CLEAR SCREEN    F2NEXT SCREEN    F3PREV SCREEN    F4BORDER COLOR    F10 ABORT"
t send-keys F2
wait_for "$(status_line B)"

# F1 F4 F8: a dark grey border.
expect_colours 1 1 "fg=39 bg=40"
# Each key waits for the bar before it: a function key that arrives while its menu is still
# switching the traps off fires its own trap, as on the PC.
t send-keys F1
wait_for "F4BORDER COLOR"
t send-keys F4
wait_for "SELECT BORDER COLOR:"
t send-keys F8
wait_for "$(status_line B)"
# The frame is drawn from the top: its last corner is awaited too.
frame_grey() { [[ "$(colours 1 1)" == *"bg=100" && "$(colours 30 100)" == *"bg=100" ]]; }
eventually 30 frame_grey || fail "border after F1 F4 F8: $(colours 1 1), corner $(colours 30 100)"

# F2 F1 F2: typing in light green on blue.
t send-keys F2
wait_for "F1HI-INT   F2LO-INT"
t send-keys F1
wait_for "SELECT CHARACTER COLOR:"
t send-keys F2
wait_for "$(status_line B)"
t send-keys Down Down "  Green"
wait_for "  Green"
expect_colours 5 13 "fg=92 bg=44"

# F4 F2: the word centred on its row (3 leading blanks in the page's own columns 1 and 2 plus
# the word's 5 letters: 75 spare blanks, 37 before it), keeping its colours.
t send-keys F4
wait_for "F1LEFT JUSTIFY      F2CENTER"
t send-keys F2
wait_for "$(status_line B)"
centred() { [[ "$(row 5)" == "          $(printf '%37s' '')Green"* ]]; }
eventually 30 centred || fail "row after centring: '$(row 5)'"
expect_colours 5 48 "fg=92 bg=44"
expect_colours 5 11 "fg=97 bg=44"   # the blanks around it: still on blue

# F5: the help pages come with the program, although this folder has none.
t send-keys F5
wait_for "F1=MORE HELP"
t send-keys F10
wait_for "$(status_line B)"

t send-keys F10
wait_for "EXIT=0"
restored
echo "PASS"
