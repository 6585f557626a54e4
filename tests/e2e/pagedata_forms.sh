#!/usr/bin/env bash
# Every form of PAGEDATA's command line, run in a real BASIC interpreter: on the all-codes page,
# the all-attributes page and two designed screens, each program must run without a message
# of the interpreter's and leave the text memory equal to the screen image, byte for byte. Then
# another page, no wait with line numbers near the top, a border colour set first (which the
# interpreter refuses outside 0-15), and a real MERGE into a program that has DATA of its own.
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
screens="$work/screens"
mkdir "$screens"
cp "$data"/*.BLD "$screens/"
# As slot B saves it: its header names page 1's offset, which BLOAD must not follow.
{ head -c 4 "$data/FORM.BLD"; printf '\020'; tail -c +6 "$data/FORM.BLD"; } >"$screens/SLOTB.BLD"

# basic FOLDER OUTPUT ARGS...: the interpreter on drive C: at FOLDER; its screen output goes to
# OUTPUT. The settings it keeps go to a home of the folder's own.
basic() {
  local dir=$1 out=$2
  shift 2
  local -x HOME="$dir/.home"
  mkdir -p "$HOME"
  (cd "$dir" && timeout 240 pcbasic "$@" --interface=none --quit=True --mount="C:$dir" \
    --current-device=C --output="$out" --soft-linefeed=True --sound=false --keys=x \
    </dev/null >/dev/null 2>&1) || fail "$dir: the interpreter failed or timed out"
}
printed() { tr -d '\r\377' <"$1"; }

# The dump line the checks add: all four text pages, 16384 bytes, behind BSAVE's 7-byte header.
dump='DEF SEG=\&HB800:BSAVE "DUMP.BIN",0,16384'
# same_page DUMP PAGE SCREEN: page PAGE of the dump holds the screen's 3840 bytes.
same_page() {
  cmp -s <(tail -c +$((8 + $2 * 4096)) "$1" | head -c 3840) \
    <(tail -c +8 "$screens/$3.BLD" | head -c 3840)
}

# check CASE SCREEN [OPTIONS...]: converts SCREEN with the options, runs the program with a dump
# of the text memory added at its end (before its STOP, or as a last line with --no-wait).
check() {
  local case=$1 screen=$2
  shift 2
  local dir="$work/$case" page=0 wait=yes border="" arg
  for arg in "$@"; do [[ "$arg" == --no-wait ]] && wait=no; done
  for ((i = 1; i <= $#; i++)); do [[ "${!i}" == --page ]] && { j=$((i + 1)); page=${!j}; }; done
  for ((i = 1; i <= $#; i++)); do [[ "${!i}" == --border ]] && { j=$((i + 1)); border=${!j}; }; done
  mkdir -p "$dir"
  cp "$screens/$screen.BLD" "$dir/"
  (cd "$dir" && "$pagedata" "$@" -o PROG.BAS "$screen.BLD" 2>"$dir/warnings") ||
    fail "$case: pagedata failed: $(cat "$dir/warnings")"
  [[ "$(tail -c 1 "$dir/PROG.BAS" | od -An -tu1 | tr -d ' ')" == 26 ]] || fail "$case: no end byte"
  if [[ -n "$border" ]]; then
    head -1 "$dir/PROG.BAS" | LC_ALL=C grep -qaE "^[0-9]+ COLOR ,,$border("$'\r'"|:)" ||
      fail "$case: the border is not set first: $(head -1 "$dir/PROG.BAS")"
  fi
  if ! LC_ALL=C awk '{ if (length($0) > 256) exit 1 }' "$dir/PROG.BAS"; then
    fail "$case: a line longer than 255 characters"
  fi

  local expected
  if [[ $wait == yes ]]; then
    local stop
    stop=$(LC_ALL=C grep -a -E '^[0-9]+ (.*:)?STOP'$'\r''$' "$dir/PROG.BAS" | cut -d' ' -f1)
    [[ -n "$stop" ]] || fail "$case: no STOP line"
    LC_ALL=C sed -E 's/^([0-9]+ (.*:)?)STOP\r$/\1'"$dump"':STOP\r/' "$dir/PROG.BAS" >"$dir/RUN.BAS"
    [[ $(LC_ALL=C cmp -l "$dir/PROG.BAS" "$dir/RUN.BAS" 2>/dev/null | wc -l) -gt 0 ]] ||
      fail "$case: the dump was not added"
    expected=$'PRESS ANY KEY TO CONTINUE\nBreak in '"$stop"
  else
    { head -c -1 "$dir/PROG.BAS"; printf '65529 %s\r\n\032' "${dump//\\/}"; } >"$dir/RUN.BAS"
    expected=""
  fi
  basic "$dir" "$dir/out.txt" RUN.BAS
  local said
  said=$(printed "$dir/out.txt" | tr -d '\000')
  # The print form's own output is the screen's text; a message of the interpreter's would
  # have ended the program before the dump, which the page check below then misses.
  [[ "$said" == "$expected" || ("$*" == *"--form print"* && "$said" == *"$expected") ]] ||
    fail "$case: the interpreter said: $(printed "$dir/out.txt" | tail -c 300)"
  [[ -f "$dir/DUMP.BIN" ]] || fail "$case: no memory dump"
  same_page "$dir/DUMP.BIN" "$page" "$screen" || fail "$case: text page $page differs from $screen"
  echo "ok: $case ($(stat -c %s "$dir/PROG.BAS") bytes)"
}

# merge FORM SCREEN: the screen's program, at lines 1000 on with no wait, MERGEd into a program
# that reads DATA of its own before and after it and dumps the text memory at its end.
merge() {
  local case="merge-$1" screen=$2
  local dir="$work/$case"
  mkdir -p "$dir"
  cp "$screens/$screen.BLD" "$dir/"
  (cd "$dir" && "$pagedata" --form "$1" --start 1000 --step 1 --no-wait -o SCREEN.BAS "$screen") \
    2>/dev/null || fail "$case: pagedata failed"
  printf '%s\r\n' '10 READ X$ : PRINT X$;' '20 DATA BEFORE' "60000 ${dump//\\/}" \
    '60010 DEF SEG : READ Y$ : PRINT Y$' '60020 DATA AFTER' >"$dir/HOST.BAS"
  basic "$dir" "$dir/out.txt" --load=HOST.BAS --exec='MERGE "SCREEN.BAS":RUN'
  local said
  said=$(printed "$dir/out.txt" | tr -d '\000')
  [[ "$said" == "BEFOREAFTER" || ($1 == print && "$said" == BEFORE*AFTER) ]] ||
    fail "$case: the interpreter said: $(printed "$dir/out.txt" | head -c 300)"
  same_page "$dir/DUMP.BIN" 0 "$screen" || fail "$case: the text memory differs from $screen"
  echo "ok: $case"
}

# The interpreter takes seconds per program: the cases run side by side, a few at a time.
pids=()
run() {
  "$@" &
  pids+=($!)
  while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n || true; done
}
for form in data bload compact print; do
  for screen in CODES ATTRS BLANKS BOX FORM; do run check "$form-$screen" "$screen" --form "$form"; done
  run check "$form-page2" FORM --form "$form" --page 2
  run check "$form-nowait" BOX --form "$form" --page 3 --no-wait --start 65000 --step 7
  run check "$form-border" FORM --form "$form" --border 15
done
for form in bload compact print; do run merge "$form" FORM; done
run check bload-slotb SLOTB --form bload
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
((failed == 0)) || fail "a program did not restore its screen"

# The print form names the cells it pokes.
[[ "$(cat "$work/print-FORM/warnings")" == \
  "pagedata: warning: 2 cells cannot be printed and are poked: (18,8) (24,80)" ]] ||
  fail "print-FORM warning: $(cat "$work/print-FORM/warnings")"
echo "PASS: every form restores its screen in the interpreter"
