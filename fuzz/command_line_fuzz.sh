#!/usr/bin/env bash
# Random command lines against vidpad, pagedata and bldtool: words each program knows, numbers
# at and past their limits, junk, and files of every kind (a folder, a FIFO, devices, a link
# loop, an empty file, a huge one, names with control bytes). Every run has standard input from
# /dev/null and a time limit. A run fails the fuzz when it dies of a signal (an abort, a
# sanitizer's report), exits with a status the program does not give, prints "terminate called"
# or a sanitizer report, prints a byte on standard error that a terminal would take for a control
# (any below 32 but the line end, 127, a C1 control, or a byte that is not UTF-8, such as a lone
# 155: messages show the names' bytes as \xNN), or runs out of time without a FIFO among its words
# (a FIFO gets a writer that comes and goes, but waiting for one is right). Seeded: a failure
# prints its seed and command line.
#
#   fuzz/command_line_fuzz.sh BUILD_DIR [SECONDS] [SEED]     (FUZZ_VERBOSE=1: every run and its time)
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: command_line_fuzz.sh BUILD_DIR [SECONDS] [SEED]}" && pwd)
seconds=${2:-30}
seed=${3:-$(date +%s)}
RANDOM=$seed
for program in vidpad pagedata bldtool; do
  [[ -x "$build/$program" ]] || { echo "no $build/$program" >&2; exit 1; }
done
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1
unset DISPLAY WAYLAND_DISPLAY  # --window refuses without a desktop instead of opening one

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
template=$work/template
mkdir -p "$template"
(
  cd "$template" || exit 1
  data=$top/tests/data/pagedata
  for s in A B C D; do cp "$data/BOX.BLD" "SCRN$s.BLD"; done
  cp "$data/CODES.BLD" CODES.BLD
  cp "$top/docs/title.key" title.key
  printf 'hello\n\x1b[1;31mred\x1b[0m\n' >text.txt
  printf '\x1b[2J\x1b[10;10H\x1b[44mbox\x1b[999999999999B' >art.ans
  head -c 7000 /dev/urandom >junk.bin
  cp junk.bin JUNK.BLD
  : >empty.txt
  : >EMPTY.BLD
  : >empty.key
  mkdir dir.ans DIR.BLD dir.key
  mkfifo fifo.key FIFO.BLD fifo.ans
  ln -s loop.ans loop.ans
  ln -s LOOP.BLD LOOP.BLD
  ln -s nowhere/none.key dangling.key
  ln -s nowhere/NONE.BLD DANG.BLD
  truncate -s 80M huge.ans
  truncate -s 80M HUGE.BLD
  truncate -s 80M huge.key
  printf 'F1\nwait 5\n"unclosed\n' >bad.key
) || exit 1

# The words: numbers at and past the limits, junk, and files; command lines are mostly of the
# program's own form with these in their places, and now and then a word swapped or added.
numbers=(0 1 2 3 4 -1 24 31 32 41667 65529 65530 2147483647 2147483648 99999999999999999999
  abc "" " ")
junk=(- -- --help -h --nope "" $'\x1b]0;title\x07' $'a\nb' $'\x9b1m' "$(printf 'L%.0s' {1..300})")
inputs=(SCRNA.BLD scrna.bld CODES.BLD CODES SCRNA text.txt art.ans junk.bin JUNK.BLD empty.txt
  EMPTY.BLD EMPTY empty.key dir.ans DIR.BLD DIR dir.key fifo.key FIFO.BLD FIFO fifo.ans loop.ans
  LOOP.BLD LOOP dangling.key huge.ans HUGE.BLD HUGE huge.key bad.key title.key /dev/null
  /dev/zero /dev/full . / nowhere/X.BLD)
outputs=(OUT.png OUT.ans OUT.txt OUT.html OUT.bin OUT.BLD OUT.BAS out.xyz - /dev/full /dev/null
  dir.ans DIR.BLD fifo.ans FIFO.BLD loop.ans LOOP.BLD dangling.key nowhere/OUT.BLD
  SCRNA.BLD)
forms=(data bload compact print nope)
# bldtool new's names and colours.
screens=(NEW.BLD new.bld SCRNA.BLD scrna.bld DIR.BLD FIFO.BLD LOOP.BLD DANG.BLD JUNK.BLD .BLD
  TOOLONGNAME.BLD nowhere/X.BLD sub/../NEW.BLD $'\x1b]0;title\x07.BLD' $'A\nB.BLD'
  $'C\rD.BLD' $'\x9b.BLD' NEW.TXT)
colours=(7,0 31,7 0,0 15,1 32,0 7,8 -1,0 7 , "" 7,0,1 $'7\x1b,0')
# The folder vidpad works in: made when missing, refused when it cannot be.
folders=(here new/sub DIR.BLD dir.ans text.txt text.txt/sub DANG.BLD DANG.BLD/sub dangling.key
  loop.ans $'\x1b]0;title\x07' $'a\nb' $'\x9b1m')
# A word swapped in may land where a program writes, and the fuzz may run as root: never the
# root folder there. (Every other name is inside the run's own folder.)
swap_inputs=()
for w in "${inputs[@]}"; do [[ $w == / ]] || swap_inputs+=("$w"); done
all_words=("${numbers[@]}" "${junk[@]}" "${swap_inputs[@]}" "${outputs[@]}" "${forms[@]}"
  "${screens[@]}" "${folders[@]}" --play --dump --tones --window --sound --form --start --step --page --no-wait
  -o show export import new --border --scale --blink --font --sauce --16 --colours --force)

pick() {  # ARRAY-NAME: one word of it
  local -n words=$1
  printf '%s' "${words[RANDOM % ${#words[@]}]}"
}
maybe() { ((RANDOM % 3 == 0)); }

raw_control() {  # FILE: prints the first line holding a byte a terminal would act on, if any
  LC_ALL=C grep -m1 -aP '[\x00-\x09\x0B-\x1F\x7F]' "$1" ||
    LC_ALL=C.UTF-8 grep -m1 -axv '.*' "$1" ||
    LC_ALL=C.UTF-8 grep -m1 -aP '[\x{80}-\x{9F}]' "$1"
}

command_line() {  # PROGRAM: sets args
  args=()
  case $1 in
    vidpad)
      if ((RANDOM % 8 == 0)); then
        maybe && args+=(--window)
        maybe && args+=(--sound)
      else
        args=(--play "$(pick inputs)")
        maybe && args+=(--dump "$(pick outputs)")
        maybe && args+=(--tones)
      fi
      maybe && args+=("$(pick folders)") ;;
    pagedata)
      maybe && args+=(--form "$(pick forms)")
      maybe && args+=(--start "$(pick numbers)")
      maybe && args+=(--step "$(pick numbers)")
      maybe && args+=(--page "$(pick numbers)")
      maybe && args+=(--no-wait)
      maybe && args+=(-o "$(pick outputs)")
      args+=("$(pick inputs)") ;;
    bldtool)
      case $((RANDOM % 4)) in
        0) args=(show "$(pick inputs)")
           maybe && args+=(--border "$(pick numbers)")
           maybe && args+=(--16) ;;
        1) args=(export "$(pick inputs)" "$(pick outputs)")
           maybe && args+=(--scale "$(pick numbers)")
           maybe && args+=(--border "$(pick numbers)")
           maybe && args+=(--blink)
           maybe && args+=(--font "$(pick inputs)")
           maybe && args+=(--sauce) ;;
        2) args=(import "$(pick inputs)" "$(pick outputs)")
           maybe && args+=(--page "$(pick numbers)") ;;
        *) args=(new "$(pick screens)")
           maybe && args+=("$(pick screens)")
           maybe && args+=(--colours "$(pick colours)")
           maybe && args+=(--force) ;;
      esac ;;
  esac
  if ((RANDOM % 5 == 0)); then
    args[RANDOM % (${#args[@]} + 1)]=$(pick all_words)
  fi
  if ((RANDOM % 12 == 0)); then args=(); fi  # no words: each program's own way without them
}

runs=0 failures=0
end=$((SECONDS + seconds))
programs=(vidpad pagedata bldtool)
while ((SECONDS < end)); do
  program=${programs[runs % 3]}
  command_line "$program"
  rm -rf "$work/run"
  cp -a "$template" "$work/run"
  started=$EPOCHREALTIME
  (cd "$work/run" && exec timeout -k 1 4 "$build/$program" "${args[@]}" </dev/null \
    >"$work/out" 2>"$work/err") &
  pid=$!
  fifo=no
  for a in "${args[@]}"; do
    [[ $a == fifo.key || $a == fifo.ans || $a == FIFO.BLD || $a == FIFO ]] || continue
    fifo=yes
    # A writer that comes and goes: a program reading the FIFO then sees it end.
    [[ $a == FIFO ]] && a=FIFO.BLD
    sleep 0.1
    timeout 0.5 bash -c ': >"$1"' _ "$work/run/$a" 2>/dev/null
  done
  wait "$pid"
  status=$?
  if [[ -n ${FUZZ_VERBOSE:-} ]]; then
    printf '%s %s %s' "$status" "$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2fs", b - a }')" "$program" >&2
    printf ' %q' "${args[@]}" >&2
    printf '\n' >&2
  fi
  runs=$((runs + 1))
  why=""
  if ((status == 124 || status == 137)); then
    [[ $fifo == yes ]] || why="no end within 4 seconds"
  elif ((status > 3)); then
    why="exit status $status"
  elif grep -qE 'terminate called|AddressSanitizer|runtime error:|LeakSanitizer' "$work/err"; then
    why="$(grep -m1 -E 'terminate called|AddressSanitizer|runtime error:|LeakSanitizer' "$work/err")"
  elif line=$(raw_control "$work/err"); then
    why="a raw control byte on standard error: $(printf '%q' "$line")"
  fi
  if [[ -n $why ]]; then
    failures=$((failures + 1))
    printf 'FAIL (seed %s, run %d): %s: %s' "$seed" "$runs" "$why" "$program" >&2
    printf ' %q' "${args[@]}" >&2
    printf '\n' >&2
    head -c 2000 "$work/err" >&2
  fi
done
echo "command-line fuzz: $runs runs in ${seconds}s, $failures failed (seed $seed)"
((failures == 0))
