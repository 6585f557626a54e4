#!/usr/bin/env bash
# VIDPAD keeps its work when the terminal goes away, through the real terminal front end in
# tmux: typed slots are written as SCRNA.SAV ... byte for byte on SIGHUP, untouched slots are not,
# the next start names the files, and SIGTERM with nothing changed writes nothing.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
vidpad="$build/vidpad"
[[ -x "$vidpad" ]] || fail "no $vidpad"

screen_bar="F1CLEAR SCREEN    F2NEXT SCREEN    F3PREV SCREEN    F4BORDER COLOR    F10 ABORT"

# expected_sav PAGE TEXT: the file a page holds after TEXT was typed at its top left, in bright
# white on blue, on the page start-up left blank in bright white on black.
expected_sav() {
  python3 - "$1" "$2" <<'PY'
import sys
page, text = int(sys.argv[1]), sys.argv[2].encode()
img = bytearray(bytes([32, 15]) * 1920)
for i, ch in enumerate(text):
    img[2 * i], img[2 * i + 1] = ch, 0x1F
offset = page * 4096
data = bytes([253, 0, 184, offset & 255, offset >> 8, 0, 15]) + bytes(img) + bytes([26])
sys.stdout.buffer.write(data + bytes((128 - len(data) % 128) % 128))
PY
}

# --- type on slots A and B (a fresh folder: no slot files), then the terminal hangs up.
start 80 25 "$vidpad"
wait_for "PRESS ANY KEY TO CONTINUE..."
t send-keys x
answer_slot_prompts
wait_for "$(status_line A)"
t send-keys "Slot A text"
wait_for "Slot A text"
t send-keys F1
wait_for "$screen_bar"
t send-keys F2
wait_for "$(status_line B)"
t send-keys "and B"
wait_for "and B"
kill -HUP "$(pane_pid vidpad)"
wait_for "EXIT="
screen | grep -q "EXIT=129" || fail "not ended by the hang-up: $(screen | grep EXIT=)"
for s in A B; do
  screen | grep -qF "vidpad: unsaved work kept in SCRN$s.SAV; rename it to SCRN$s.BLD to take it back" ||
    fail "no word of SCRN$s.SAV kept"
done
restored
cmp <(expected_sav 0 "Slot A text") "$E2E_WORK/SCRNA.SAV" || fail "SCRNA.SAV is not slot A"
cmp <(expected_sav 1 "and B") "$E2E_WORK/SCRNB.SAV" || fail "SCRNB.SAV is not slot B"
for name in SCRNC.SAV SCRND.SAV SCRNOTES.SAV; do
  [[ ! -e "$E2E_WORK/$name" ]] || fail "$name written for an untouched slot"
done
leftovers=$(cd "$E2E_WORK" && ls -A | grep -v -x -e SCRNA.SAV -e SCRNB.SAV || true)
[[ -z "$leftovers" ]] || fail "other files left: $leftovers"
t kill-server 2>/dev/null || true

# --- the next start names them; ended by SIGTERM with nothing changed, it writes nothing.
cp "$E2E_WORK/SCRNA.SAV" "$E2E_WORK/before.sav"
E2E_SOCKET="${E2E_SOCKET}-again"
start 80 25 "$vidpad"
wait_for "PRESS ANY KEY TO CONTINUE..."
# The notice is written over its row after the prompt row.
wait_for "UNSAVED WORK KEPT: SCRNA.SAV SCRNB.SAV (SEE README)"
[[ "$(row 22)" == "      UNSAVED WORK KEPT: SCRNA.SAV SCRNB.SAV (SEE README)"* ]] ||
  fail "title screen row 22: $(row 22)"
t send-keys x
answer_slot_prompts
wait_for "$(status_line A)"
t send-keys Right Down
cursor_at() { [[ "$(t display -p '#{cursor_x},#{cursor_y}')" == "$1" ]]; }
eventually 30 cursor_at 1,1 || fail "Right Down did not move the cursor: $(t display -p '#{cursor_x},#{cursor_y}')"
kill -TERM "$(pane_pid vidpad)"
wait_for "EXIT="
screen | grep -q "EXIT=143" || fail "not ended by SIGTERM: $(screen | grep EXIT=)"
restored
cmp "$E2E_WORK/before.sav" "$E2E_WORK/SCRNA.SAV" || fail "SCRNA.SAV rewritten with nothing changed"
[[ "$(cd "$E2E_WORK" && ls -A | LC_ALL=C sort | tr '\n' ' ')" == "SCRNA.SAV SCRNB.SAV before.sav " ]] ||
  fail "files after SIGTERM: $(ls -A "$E2E_WORK")"

# --- the terminal closed (the pane killed) while slot A holds typing: kept as well.
rm -f "$E2E_WORK"/*.SAV
t kill-server 2>/dev/null || true
E2E_SOCKET="${E2E_SOCKET}-closed"
start 80 25 "$vidpad"
wait_for "PRESS ANY KEY TO CONTINUE..."
t send-keys x
answer_slot_prompts
wait_for "$(status_line A)"
t send-keys "gone"
wait_for "gone"
pid=$(pane_pid vidpad)
t kill-server
# Done writing once it has ended (a zombie nobody reaps counts as ended).
ended() {
  local state
  state=$(ps -o stat= -p "$pid" || true)
  [[ -z "$state" || "$state" == Z* ]]
}
eventually 30 ended || fail "VIDPAD still runs after the terminal closed: $(ps -o stat= -p "$pid")"
[[ -e "$E2E_WORK/SCRNA.SAV" ]] || fail "nothing kept when the terminal closed"
cmp <(expected_sav 0 "gone") "$E2E_WORK/SCRNA.SAV" || fail "SCRNA.SAV after the close"

# --- started from an interactive shell, as users start it: the hang-up then comes twice at
# once (the shell passes it on to its job, and the terminal sends its own), and is still one
# request to keep the work. A few rounds, since the two may or may not meet.
for round in 1 2 3; do
  rm -f "$E2E_WORK"/*.SAV
  E2E_SOCKET="e2e-$$-$RANDOM-shell$round"
  start_in_shell "$vidpad"
  t send-keys x
  answer_slot_prompts
  wait_for "$(status_line A)"
  t send-keys "shell $round"
  wait_for "shell $round"
  t kill-server
  eventually 30 test -e "$E2E_WORK/SCRNA.SAV" || fail "round $round: nothing kept on the shell's hang-up"
  cmp <(expected_sav 0 "shell $round") "$E2E_WORK/SCRNA.SAV" || fail "round $round: SCRNA.SAV"
done
echo "PASS"
