#!/usr/bin/env bash
# VIDPAD through the real terminal front end in tmux: the title screen, the border frame, a slot
# file shown after start-up, typing and moving, F6 and F10, the terminal restored, and no CPU
# used while idle.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
vidpad="$build/vidpad"
[[ -x "$vidpad" ]] || fail "no $vidpad"

# A slot A drawing: "SLOT A" at (1,1) in yellow on red, the rest blanks in white on black; slots
# B to D blank, so that start-up finds every file and shows no error prompt.
python3 - "$E2E_WORK" <<'PY'
import sys
def image(text):
    img = bytearray()
    for i in range(1920):
        img += bytes([32, 7])
    for i, ch in enumerate(text):
        img[2 * i] = ch
        img[2 * i + 1] = 0x4E
    data = bytes([253, 0, 184, 0, 0, 0, 15]) + bytes(img) + bytes([26])
    return data + bytes((128 - len(data) % 128) % 128)
for letter, text in zip("ABCD", [b"SLOT A DRAWING", b"", b"", b""]):
    open(f"{sys.argv[1]}/SCRN{letter}.BLD", "wb").write(image(text))
PY

title="VIDPAD  *  A TEXT SCREEN DESIGNER FOR BASIC"
status=$(status_line A)

# --- 80x25: exact texts and colours of the title screen.
start 80 25 "$vidpad"
wait_for "PRESS ANY KEY TO CONTINUE..."
[[ "$(row 20)" == "                  $title"* ]] || fail "title line: $(row 20)"
[[ "$(row 25)" == "PRESS ANY KEY TO CONTINUE..."* ]] || fail "prompt row: $(row 25)"
# Row 20 in yellow (bright 93) on red (41); the prompt row in blinking dark grey on black: our
# own blink draws it either as dark grey (90) or, in the off phase, hidden in black.
expect_colours 20 19 "fg=93 bg=41"   # title: yellow on red
expect_colours 22 7 "fg=90 bg=44"    # notices: dark grey on blue
expect_colours 24 79 "fg=90 bg=44"

t send-keys x
wait_for "$status"
[[ "$(row 1)" == "SLOT A DRAWING"* ]] || fail "slot A not shown: $(row 1)"
expect_colours 1 1 "fg=93 bg=41"
expect_colours 25 1 "fg=31 bg=40"    # CURRENT SCREEN= in red on black
expect_colours 25 16 "fg=91 bg=40"   # the letter in light red
expect_colours 25 23 "fg=93 bg=40"   # the key legend in yellow
expect_colours 25 72 "fg=97 bg=40"   # F10=QUIT in bright white

# --- typing in white on blue, the editing keys.
t send-keys Down Down Down Down "Hello" Left Left BSpace
wait_for "He lo"
t send-keys Enter "X" Tab "Y"
wait_for "X        Y"
expect_colours 5 1 "fg=97 bg=44"     # typed in bright white on blue
t send-keys Up Escape
row5_blank() { [[ -z "$(row 5 | tr -d ' ')" ]]; }
eventually 30 row5_blank || fail "Esc did not blank row 5: $(row 5)"
[[ "$(row 6)" == "X        Y"* ]] || fail "row 6 changed: $(row 6)"

# --- F6 beeps and goes on; F10 ends with the terminal restored.
count_bells
bells_are() { [[ "$(bells)" -eq $1 ]]; }
pid=$(pane_pid vidpad)
# Between its last beep and its wait for keys VIDPAD only flushes the keys typed meanwhile: once
# it sleeps again after the beeps, a key is taken.
waiting() { [[ "$(ps -o stat= -p "$pid" | cut -c1)" == S ]]; }
t send-keys F6
eventually 30 bells_are 2 || fail "F6 gave $(bells) bells, expected 2"
sleep 0.5
bells_are 2 || fail "F6 gave $(bells) bells, expected 2"
[[ "$(row 25)" == "$status"* ]] || fail "status line after F6: $(row 25)"
t send-keys M-6  # Alt+6 stands in for F6
eventually 30 bells_are 4 || fail "Alt+6 did not act as F6: $(bells) bells"
eventually 30 waiting || fail "VIDPAD does not wait for keys after F6: $(ps -o stat= -p "$pid")"
t send-keys z
row5_typed() { [[ "$(row 5)" == "z"* ]]; }
eventually 30 row5_typed || fail "typing after F6: $(row 5)"

# --- idle: no CPU while waiting for keys.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
before=$(ticks "$pid")
sleep 10
after=$(ticks "$pid")
hz=$(getconf CLK_TCK)
# Under 1% of a core over ten seconds.
(( (after - before) * 100 < hz * 10 )) || fail "idle CPU: $((after - before)) ticks in 10 s"

t send-keys F10
wait_for "EXIT=0"
restored
t kill-server 2>/dev/null || true
E2E_SOCKET="${E2E_SOCKET}-wide"

# --- 100x30: the border frame around the 80x25 area.
start 100 30 "$vidpad"
wait_for "PRESS ANY KEY TO CONTINUE..."
full=$(screen)
line=$(grep -n -F "PRESS ANY KEY" <<<"$full" | cut -d: -f1)
(( line == 27 )) || fail "prompt row at $line, expected 27 (the page centred from row 3)"
prompt=$(sed -n "${line}p" <<<"$full")
[[ "$prompt" == " "*"PRESS ANY KEY"* ]] || fail "page not inside a frame: '$prompt'"
# The page is centred (from terminal cell (3,11)) inside a frame drawn in the border colour,
# black after start-up; the page's own top-left cell is the picture's cyan.
expect_colours 1 1 "fg=39 bg=40"
expect_colours 30 100 "fg=39 bg=40"
expect_colours 2 50 "fg=39 bg=40"
expect_colours 3 11 "fg=39 bg=46"
t send-keys x
wait_for "$status"

# --- a terminal too small gets a notice until it is resized.
t kill-server 2>/dev/null || true
E2E_SOCKET="${E2E_SOCKET}-small"
start 70 20 "$vidpad"
wait_for "at least 80x25"
# A key pressed meanwhile would act unseen: it is dropped, and the title is still there after.
t send-keys x
sleep 0.5
t resize-window -x 80 -y 25
wait_for "PRESS ANY KEY TO CONTINUE..."
[[ "$(row 20)" == "                  $title"* ]] || fail "title after resize: $(row 20)"
t send-keys x
wait_for "$status"

# --- signals restore the terminal.
kill -TERM "$(pane_pid vidpad)"
wait_for "EXIT="
restored
echo "PASS"
