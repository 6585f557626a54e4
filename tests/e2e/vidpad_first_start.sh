#!/usr/bin/env bash
# VIDPAD as a new user meets it, through the real terminal front end in tmux: the launcher on a
# fresh clone makes the slot files and the notes pad, so one key reaches the status line and
# F3 F3 opens the pad; text pasted with the pictures of control codes stays pictures; F10 keeps a
# typed slot in SCRNA.SAV, which the next start names; and `vidpad FOLDER` works in a folder it
# makes.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
top=$(cd "$here/../.." && pwd)
vidpad="$build/vidpad"
[[ -x "$vidpad" && -x "$build/bldtool" ]] || fail "no $vidpad or bldtool"
export LC_ALL=C.UTF-8  # tmux reads the pasted text as UTF-8

base_socket=$E2E_SOCKET
part=0
next_part() {
  t kill-server 2>/dev/null || true
  E2E_SOCKET="$base_socket-$((++part))"
}

# --- A fresh clone: the launcher as it is, with the build already there (the packages and the
# build steps stand in; what is tested is what it does in screens/).
clone="$E2E_WORK/clone"
mkdir -p "$clone/scripts" "$clone/screens" "$E2E_WORK/bin"
cp "$top/scripts/run-vidpad.sh" "$clone/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$clone/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$E2E_WORK/bin/cmake"
chmod +x "$clone/scripts/install-deps.sh" "$E2E_WORK/bin/cmake"
mkdir "$clone/build"
ln -s "$build/vidpad" "$build/bldtool" "$clone/build/"
start 80 25 "PATH=$E2E_WORK/bin:\$PATH $clone/scripts/run-vidpad.sh"
wait_for "PRESS ANY KEY TO CONTINUE..."
t send-keys x
wait_for "$(status_line A)"
made=$(cd "$clone/screens" && ls | tr '\n' ' ')
[[ "$made" == "SCRNA.BLD SCRNB.BLD SCRNC.BLD SCRND.BLD SCRNOTES.BLD " ]] || fail "made: $made"
t send-keys F3
wait_for "F3LOAD NOTEPAD"
t send-keys F3
wait_for "CURRENT SCREEN=NOTES"

# Pasted, bracketed or not: the arrows, the music note and the circle are pictures, not Esc,
# Enter and Tab.
t send-keys -l 'K←♪'
t set-buffer 'P↑○'
t paste-buffer -p
wait_for "K←♪P↑○"
[[ "$(row 1 | sed 's/ *$//')" == "K←♪P↑○" ]] || fail "row 1: $(row 1)"
[[ "$(row 2 | sed 's/ *$//')" == "" ]] || fail "row 2: $(row 2)"

# Closing the pad opens the file menu, which F10 leaves; then typing and F10 keep the slot.
t send-keys F3
wait_for "F3LOAD NOTEPAD"
t send-keys F10
wait_for "$(status_line A)"
t send-keys "mine"
wait_for "mine"
t send-keys F10
wait_for "EXIT=0"
restored
screen | grep -qF "vidpad: unsaved work kept in SCRNA.SAV; rename it to SCRNA.BLD to take it back" ||
  { screen >&2; fail "no word of SCRNA.SAV"; }
[[ -f "$clone/screens/SCRNA.SAV" ]] || fail "no SCRNA.SAV"
grep -qa "K←♪P↑○" <("$build/bldtool" export "$clone/screens/SCRNOTES.BLD" "$E2E_WORK/notes.txt" &&
  cat "$E2E_WORK/notes.txt") || fail "the notes were not saved"
next_part
start 80 25 "PATH=$E2E_WORK/bin:\$PATH $clone/scripts/run-vidpad.sh"
wait_for "UNSAVED WORK KEPT: SCRNA.SAV (SEE README)"
t send-keys x
wait_for "$(status_line A)"
t send-keys F10
wait_for "EXIT=0"
next_part

# --- vidpad FOLDER: made, and the slot saved into it.
start 80 25 "$vidpad game/one"
wait_for "PRESS ANY KEY TO CONTINUE..."
t send-keys x
answer_slot_prompts
wait_for "$(status_line A)"
t send-keys F3
wait_for "F1SAVE TO SCRNA.BLD"
t send-keys F1
wait_for "$(status_line A)"
t send-keys F10
wait_for "EXIT=0"
[[ -f "$E2E_WORK/game/one/SCRNA.BLD" ]] || fail "no game/one/SCRNA.BLD: $(cd "$E2E_WORK" && find .)"
next_part
: >"$E2E_WORK/plain"
start 80 25 "$vidpad plain"
wait_for "EXIT=1"
screen | grep -qF "vidpad: plain is not a folder" || { screen >&2; fail "no word of the folder"; }

echo "PASS: vidpad's first start"
