#!/usr/bin/env bash
# VIDPAD's files through the real terminal front end in tmux: from a folder without slot files,
# the four error prompts and then editing; a save that a real BASIC interpreter loads into its
# text memory unchanged; the notes pad's error for a missing notes file; the help pages and back
# to the drawing; quitting.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
vidpad="$build/vidpad"
[[ -x "$vidpad" ]] || fail "no $vidpad"
cp "$here"/../../screens/SCRNHLP[123].BLD "$E2E_WORK/"  # the help pages, and no slot file

status=$(status_line A)
prompt=" PRESS F1 TO CONTINUE F10 TO QUIT"

start 80 25 "$vidpad"
wait_for "PRESS ANY KEY TO CONTINUE..."
t send-keys x

# row25_is TEXT: row 25 begins with TEXT. An error's message is shown before its beep, and the
# prompt after it.
row25_is() { [[ "$(row 25)" == "$1"* ]]; }

# --- one prompt for each missing slot file, then editing on slot A.
for letter in A B C D; do
  wait_for "SCRN$letter.BLD NOT FOUND ON DEFAULT DRIVE"
  eventually 30 row25_is "$(printf '%-46s' "SCRN$letter.BLD NOT FOUND ON DEFAULT DRIVE")$prompt" ||
    fail "prompt for $letter: $(row 25)"
  expect_colours 25 1 "fg=93 bg=40"   # the message in yellow
  expect_colours 25 48 "fg=91 bg=40"  # the prompt in light red
  t send-keys F1
done
wait_for "$status"

# --- a word typed and saved: F3 F1 writes SCRNA.BLD.
t send-keys "HELLO"
wait_for "HELLO"
t send-keys F3
wait_for "F1SAVE TO SCRNA.BLD     F2LOAD FROM SCRNA.BLD     F3LOAD NOTEPAD      F10 ABORT"
t send-keys F1
wait_for "$status"
saved() { [[ -f "$E2E_WORK/SCRNA.BLD" ]]; }
eventually 30 saved || fail "SCRNA.BLD not written"
[[ $(stat -c %s "$E2E_WORK/SCRNA.BLD") -eq 3968 ]] || fail "SCRNA.BLD is $(stat -c %s "$E2E_WORK/SCRNA.BLD") bytes"
# "HELLO" in bright white on blue at the start of the image.
[[ "$(head -c 17 "$E2E_WORK/SCRNA.BLD" | tail -c 10 | od -An -tx1 | tr -d ' \n')" == "481f451f4c1f4c1f4f1f" ]] ||
  fail "SCRNA.BLD does not begin with the word typed"

# --- the saved file in a real BASIC interpreter: BLOAD puts it into the text memory unchanged.
if command -v pcbasic >/dev/null; then
  basic="$E2E_WORK/basic"
  mkdir -p "$basic/home"
  cp "$E2E_WORK/SCRNA.BLD" "$basic/"
  printf '10 DEF SEG=&HB800\r\n20 BLOAD "SCRNA.BLD",0\r\n30 BSAVE "DUMP.BIN",0,3840\r\n40 SYSTEM\r\n' \
    >"$basic/LOAD.BAS"
  (cd "$basic" && HOME="$basic/home" timeout 60 pcbasic LOAD.BAS --interface=none --quit=True \
    --mount=C:"$basic" --current-device=C --sound=false </dev/null >/dev/null 2>&1) ||
    fail "pcbasic could not load the screen"
  [[ -f "$basic/DUMP.BIN" ]] || fail "pcbasic wrote no memory dump"
  cmp <(tail -c +8 "$basic/DUMP.BIN" | head -c 3840) <(tail -c +8 "$basic/SCRNA.BLD" | head -c 3840) ||
    fail "the text memory after BLOAD differs from the saved screen"
else
  echo "note: pcbasic is not installed; the interpreter check was left out"
fi

# --- F3 F3 with no notes file: the error names SCRNOTES.BLD and the drawing stays.
t send-keys F3
wait_for "F3LOAD NOTEPAD"
t send-keys F3
wait_for "SCRNOTES.BLD NOT FOUND ON DEFAULT DRIVE"
eventually 30 row25_is "$(printf '%-46s' "SCRNOTES.BLD NOT FOUND ON DEFAULT DRIVE")$prompt" ||
  fail "notes prompt: $(row 25)"
t send-keys F1
wait_for "$status"
[[ "$(row 1)" == "HELLO"* ]] || fail "the drawing after the notes error: $(row 1)"
[[ -f "$E2E_WORK/SCRNTMP1.BLD" ]] || fail "no SCRNTMP1.BLD"

# --- F5 shows help page 1, F1 page 2, F10 brings the drawing back.
t send-keys F5
wait_for "Page 1 of 3"
# The page's bar replaces the loading message once the page is in.
help_bar_is() { [[ "$(row 25)" == $1 ]]; }
eventually 30 help_bar_is "F1=MORE HELP*F10=EXIT HELP" || fail "help bar 1: $(row 25)"
expect_colours 1 2 "fg=30 bg=46"  # the title row: black on cyan
t send-keys F1
wait_for "Page 2 of 3"
eventually 30 help_bar_is "F1=MORE HELP   F2=PREVIOUS HELP SCREEN*F10=EXIT HELP*" ||
  fail "help bar 2: $(row 25)"
t send-keys F10
wait_for "$status"
[[ "$(row 1)" == "HELLO"* ]] || fail "the drawing after the help: $(row 1)"

# --- F10 quits with the terminal restored.
t send-keys F10
wait_for "EXIT=0"
restored
echo PASS
