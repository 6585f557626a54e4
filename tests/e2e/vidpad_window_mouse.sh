#!/usr/bin/env bash
# VIDPAD's window and the mouse on an Xvfb display, driven by xdotool as a user's hand would: a
# click puts the cursor on the cell under the pointer, a drag marks a block that Alt+K copies (its
# text on the desktop's clipboard) and Alt+P pastes, a right click takes up a cell's colours, a
# click on a menu bar's item answers it (the file menu's save). The saved file shows it all.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
[[ -x "$build/vidpad-sdl" ]] || skip "no $build/vidpad-sdl (built without SDL)"
[[ -r /usr/share/consolefonts/default8x16.psf.gz ]] || skip "the PC font is not installed"
for tool in Xvfb xdotool xclip; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done

xvfb_pid=
vidpad_pid=
stop_x() {
  if [[ -n "$vidpad_pid" ]]; then kill "$vidpad_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  cleanup
}
trap stop_x EXIT

start_xvfb

blank_slot_files
(cd "$E2E_WORK" && SDL_AUDIODRIVER=dummy exec "$build/vidpad" --window) >"$E2E_WORK/vidpad.log" 2>&1 &
vidpad_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^VIDPAD$' | head -1) ||
  fail "no window: $(cat "$E2E_WORK/vidpad.log")"
eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH HEIGHT X Y
# Where the text area lies, as the window places it: the largest whole scale that fits, the
# vertical one 1.2 times it, centred.
scale=1
for ((s = 16; s > 1; s--)); do
  sy=$(((s * 12 + 5) / 10))
  if ((640 * s <= WIDTH && 400 * sy <= HEIGHT)); then scale=$s; break; fi
done
scale_y=$(((scale * 12 + 5) / 10))
left=$(((WIDTH - 640 * scale) / 2))
top=$(((HEIGHT - 400 * scale_y) / 2))
# to ROW COL: the pointer to the middle of that cell.
to() { xdotool mousemove --sync --window "$window" $((left + (($2 - 1) * 8 + 4) * scale)) $((top + (($1 - 1) * 16 + 8) * scale_y)); }
click() { to "$1" "$2"; xdotool click 1; sleep 0.2; }
keys() { xdotool key --delay 80 "$@"; sleep 0.3; }

to 12 40  # the keyboard follows the pointer on a display without a window manager
sleep 1   # the title screen's wait for a key
keys x
sleep 0.5
xdotool type --delay 80 abc
sleep 0.3
click 3 5
keys X
# A drag over "ab", copied; its text is on the desktop's clipboard while VIDPAD runs.
to 1 1
xdotool mousedown 1
to 1 2
xdotool mouseup 1
sleep 0.2
keys alt+k
clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "ab" ]]; }
eventually 10 clipboard_is || fail "the clipboard holds '$(xclip -o -selection clipboard 2>&1)'"
click 5 1
keys alt+p
# A right click on a blank of the page (white on black): typed "Q" is in those colours.
to 10 40
xdotool click 3
sleep 0.2
click 8 1
keys Q
# The file menu's save, clicked: "F1SAVE TO SCRNA.BLD" from column 1.
keys F3
click 25 6
sleep 0.5
keys F10
for ((i = 0; i < 100; i++)); do kill -0 "$vidpad_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$vidpad_pid" 2>/dev/null && fail "VIDPAD did not quit"
vidpad_pid=

python3 - "$E2E_WORK/SCRNA.BLD" <<'PY' || fail "the saved screen"
import sys
data = open(sys.argv[1], "rb").read()[7:]
def cell(row, col):
    at = ((row - 1) * 80 + col - 1) * 2
    return chr(data[at]), data[at + 1]
def text(row, n):
    return "".join(cell(row, c)[0] for c in range(1, n + 1))
checks = [
    ("row 1", text(1, 3), "abc"),
    ("the click's X at (3,5)", cell(3, 5), ("X", 0x1F)),
    ("the paste at (5,1)", text(5, 3), "ab "),
    ("the right click's colours", cell(8, 1), ("Q", 0x07)),
]
bad = [f"{name}: {got!r}, expected {want!r}" for name, got, want in checks if got != want]
print("\n".join(bad), file=sys.stderr)
sys.exit(1 if bad else 0)
PY
echo "PASS"
