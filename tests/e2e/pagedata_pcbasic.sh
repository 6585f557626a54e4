#!/usr/bin/env bash
# The interpreter round trip: each test screen goes through PAGEDATA with its name piped in, and
# the program it writes runs in a real BASIC interpreter. The program must be the golden one,
# load and run without any message of the interpreter's, and, once its POKE loop is done, the
# first 3840 bytes of the text memory must equal the screen it came from, byte for byte.
set -euo pipefail
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

build=$(cd "${1:?build folder}" && pwd)
pagedata="$build/pagedata"
data=$(cd "$(dirname "$0")/../data/pagedata" && pwd)
[[ -x "$pagedata" ]] || fail "no $pagedata"
command -v pcbasic >/dev/null || skip "pcbasic is not installed (apt-get install python3-pcbasic)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# basic FOLDER NAME.BAS OUTPUT: runs a program from FOLDER; its screen output goes to OUTPUT.
basic() {
  timeout 120 pcbasic "$2" --interface=none --quit=True --mount="C:$1" --current-device=C \
    --output="$3" --soft-linefeed=True --sound=false --keys=x </dev/null >/dev/null 2>&1 ||
    fail "$2: the interpreter failed or timed out"
}

# What the program itself prints, and nothing else: no "Line buffer overflow", no "Out of DATA".
expected=$'PRESS ANY KEY TO CONTINUE\nBreak in 80\n'
printed() { tr -d '\r\377' <"$1"; }

# check SCREEN: the whole round trip of one screen, in folders of its own.
check() {
  local screen=$1
  local conv="$work/$screen/conv" run="$work/$screen/run" out="$work/$screen/out"
  local -x HOME="$work/$screen/home"  # the interpreter keeps its settings and session there
  mkdir -p "$conv" "$run" "$out" "$HOME"
  cp "$data/$screen.BLD" "$conv/"
  (cd "$conv" && echo "$screen" | "$pagedata" >/dev/null) || fail "$screen: pagedata failed"
  cmp -s "$conv/$screen.BAS" "$data/$screen.BAS" || fail "$screen: not the golden program"

  # As written.
  cp "$conv/$screen.BAS" "$run/PROG.BAS"
  basic "$run" PROG.BAS "$out/prog.txt"
  [[ "$(printed "$out/prog.txt")"$'\n' == "$expected" ]] ||
    fail "$screen: the interpreter said: $(printed "$out/prog.txt")"

  # With the text memory saved to a file right after the POKE loop.
  sed 's/^40 FOR .*$/&\n45 DEF SEG=\&HB800: BSAVE "DUMP.BIN",0,3840\r/' "$conv/$screen.BAS" \
    >"$run/DUMP.BAS"
  basic "$run" DUMP.BAS "$out/dump.txt"
  [[ "$(printed "$out/dump.txt")"$'\n' == "$expected" ]] ||
    fail "$screen: the interpreter said: $(printed "$out/dump.txt")"
  [[ -f "$run/DUMP.BIN" ]] || fail "$screen: no memory dump"
  # BSAVE writes its own seven-byte header before the bytes.
  cmp <(tail -c +8 "$run/DUMP.BIN" | head -c 3840) \
    <(tail -c +8 "$data/$screen.BLD" | head -c 3840) ||
    fail "$screen: the text memory differs from the screen"
  echo "ok: $screen"
}

# The interpreter takes seconds per program: the screens run side by side.
pids=()
for screen in CODES ATTRS BLANKS BOX FORM; do
  check "$screen" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
((failed == 0)) || fail "a round trip failed"
echo "PASS: every program loads without a message and restores its screen"
