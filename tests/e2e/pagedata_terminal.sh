#!/usr/bin/env bash
# PAGEDATA through the real terminal front end in tmux: the explanation screen in its colours, the
# prompt, a typed name, the count and STOP, the program written, and the terminal restored after
# a success and after a failure, whose message stands once on the last screen.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
pagedata="$build/pagedata"
data="$here/../data/pagedata"
[[ -x "$pagedata" ]] || fail "no $pagedata"
cp "$data/BOX.BLD" "$E2E_WORK/"

prompt="ENTER THE FILENAME TO CONVERT (NO FILE EXTENSION): "

# Each part runs on a tmux server of its own; the cleanup on exit ends the last one.
base_socket=$E2E_SOCKET
part=0
next_part() {
  t kill-server 2>/dev/null || true
  E2E_SOCKET="$base_socket-$((++part))"
}

# --- The screen, the prompt and a conversion; the terminal is given back.
start 80 25 "$pagedata"
wait_for "${prompt% }"
[[ "$(row 1)" == "PAGEDATA FILE CONVERTER:"* ]] || fail "row 1: $(row 1)"
[[ "$(row 3)" == "THIS PROGRAM WILL CONVERT \`BLD' FILES CREATED WITH THE VIDPAD PROGRAM TO"* ]] ||
  fail "row 3: $(row 3)"
[[ "$(row 12)" == "THIS PROGRAM ASSUMES THAT THE FILENAME EXTENSION IS .BLD"* ]] ||
  fail "row 12: $(row 12)"
[[ "$(row 15)" == "${prompt% }"* ]] || fail "row 15: $(row 15)"
expect_colours 1 1 "fg=93 bg=44"    # yellow on blue
expect_colours 3 1 "fg=97 bg=44"    # bright white on blue
expect_colours 12 1 "fg=91 bg=44"   # light red on blue
# Row 20 comes after the prompt's row in the first picture.
cleared_blue() { [[ "$(colours 20 40)" == *"bg=44" ]]; }
eventually 30 cleared_blue || fail "cell (20,40) of the cleared page: $(colours 20 40)"
t send-keys B O X
wait_for "${prompt}BOX"
t send-keys Enter
wait_for "EXIT=0"
restored
cmp -s "$E2E_WORK/BOX.BAS" "$data/BOX.BAS" || fail "BOX.BAS differs from the golden program"
next_part

# --- The last screen stays in view after the run: the typed name, the count and STOP, with
# the shell going on below them.
start 80 25 "$pagedata"
wait_for "ENTER THE FILENAME"
rm -f "$E2E_WORK/BOX.BAS"
t send-keys B O X Enter
wait_for "EXIT=0"
after=$(screen | sed 's/ *$//' | awk -v p="${prompt}BOX" '$0 == p || $0 == " 3847" || $0 == "STOP" || $0 == "EXIT=0"')
expected=$(printf '%s\n' "${prompt}BOX" " 3847" "STOP" "EXIT=0")
[[ "$after" == "$expected" ]] || { screen >&2; fail "last screen not kept: $after"; }
cmp -s "$E2E_WORK/BOX.BAS" "$data/BOX.BAS" || fail "BOX.BAS differs from the golden program"
next_part

# --- A failure: the message on PAGEDATA's screen, which stays in view, and only there.
start 80 25 "$pagedata"
wait_for "ENTER THE FILENAME"
t send-keys N O P E Enter
wait_for "EXIT=1"
restored
[[ $(screen | grep -c "File not found: NOPE.BLD") == 1 ]] || { screen >&2; fail "not shown once"; }
screen | grep -qF "pagedata:" && { screen >&2; fail "shown again on standard error"; }
[[ ! -e "$E2E_WORK/NOPE.BLD" && ! -e "$E2E_WORK/NOPE.BAS" ]] || fail "files made for a missing name"

# --- Ctrl+C at the prompt ends the program and restores the terminal.
next_part
start 80 25 "$pagedata"
wait_for "ENTER THE FILENAME"
t send-keys A B C-c
wait_for "EXIT="
screen | grep -qE "EXIT=[1-9]" || { screen >&2; fail "Ctrl+C did not end the program"; }
restored

echo "PASS: pagedata in the terminal"
