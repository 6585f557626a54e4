#!/usr/bin/env bash
# PAGEDATA in scripts: with its input and output not terminals it takes the name from standard
# input and writes its screen as plain lines. A shell loop converts many screens; the exit code
# and standard error tell a failure; an existing program is replaced; nothing is left behind.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

build=$(cd "${1:?build folder}" && pwd)
pagedata="$build/pagedata"
data=$(cd "$(dirname "$0")/../data/pagedata" && pwd)
[[ -x "$pagedata" ]] || fail "no $pagedata"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$data"/*.BLD .

# run INPUT: PAGEDATA with INPUT on standard input; sets status, out and err.
run() {
  status=0
  printf '%s' "$1" | "$pagedata" >"$work/out" 2>"$work/err" || status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# A loop over every screen, each with an old program of its name in the way.
for f in *.BLD; do
  name=${f%.BLD}
  echo "old" >"$name.BAS"
  run "$name"$'\n'
  ((status == 0)) || fail "$name: exit $status: $err"
  [[ -z "$err" ]] || fail "$name: standard error: $err"
  cmp -s "$name.BAS" "$data/$name.BAS" || fail "$name: not the golden program"
  [[ "$out" != *$'\e'* ]] || fail "$name: escape sequences in the output"
  [[ "$out" == *"(NO FILE EXTENSION): $name"$'\n'" 3847"$'\n'"STOP" ]] ||
    fail "$name: transcript ends: $(tail -3 "$work/out")"
done

# Failures: the message on standard output and standard error, a non-zero exit, nothing written.
expect_failure() {  # INPUT MESSAGE [on-screen too: yes|no] [the system's reason, on standard error]
  run "$1"
  ((status != 0)) || fail "${1@Q}: exit 0"
  [[ "$err" == "pagedata: $2${4:+ ($4)}" ]] || fail "${1@Q}: standard error: $err"
  [[ "${3:-yes}" == no || "$out" == *"$2" ]] || fail "${1@Q}: output ends: $(tail -1 "$work/out")"
}
before=$(ls -A | sort)
expect_failure $'NOPE\n' "File not found: NOPE.BLD"
expect_failure $'TOOLONGNAME\n' "Bad file name: TOOLONGNAME.BLD" yes \
  "more than 8 characters before the dot"
expect_failure $'   \n' "Bad file name: .BLD" yes "nothing before the dot"
expect_failure $'"A,B"\n' "Bad file name: A,B.BLD" yes "',' in it"
mkdir FOLDER.BLD
expect_failure $'FOLDER\n' "Bad file name: FOLDER.BLD" yes "Is a directory"
rmdir FOLDER.BLD
# The input ends before a name: the screen never showed a message, standard error does.
expect_failure '' "standard input ended while waiting for a key" no
expect_failure $'A,B\n' "standard input ended while waiting for a key" no  # ?Redo, then no more
[[ "$(ls -A | sort)" == "$before" ]] || fail "files changed by failed runs: $(ls -A)"

# An output folder in the way: refused, the folder left as it was.
rm BOX.BAS
mkdir BOX.BAS
expect_failure $'BOX\n' "Bad file name: BOX.BAS" yes "Is a directory"
[[ -d BOX.BAS && -z "$(ls -A BOX.BAS)" ]] || fail "BOX.BAS folder changed"
rmdir BOX.BAS

# A name in another folder is a path; a name in any case finds the file.
mkdir sub
cp BOX.BLD sub/Box.Bld
run $'sub/box\n'
((status == 0)) || fail "sub/box: exit $status: $err"
cmp -s sub/box.BAS "$data/BOX.BAS" || fail "sub/box.BAS is not the golden program"

# Names taken one per run from one input: each run reads its own line only.
rm -f CODES.BAS BOX.BAS
{ "$pagedata" >/dev/null && "$pagedata" >/dev/null; } < <(printf 'CODES\nBOX\n')
cmp -s CODES.BAS "$data/CODES.BAS" && cmp -s BOX.BAS "$data/BOX.BAS" ||
  fail "two runs sharing one input did not each take their own line"

# The command line: no prompt and no screen, the program to its file or to standard output,
# messages on standard error only, and the exit codes 0, 1 and 2.
cli() {  # ARGS...: sets status, out and err
  status=0
  "$pagedata" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}
rm -f BOX.BAS
cli --form compact BOX
((status == 0)) && [[ -z "$out" && -z "$err" && -s BOX.BAS ]] || fail "--form compact BOX: $status $err"
cli --form compact -o - BOX.BLD
((status == 0)) && cmp -s "$work/out" BOX.BAS || fail "-o - differs from the file: $err"
cli --form print -o - CODES
((status == 0)) && [[ "$err" == "pagedata: warning: 81 cells cannot be printed and are poked: (1,8) "* ]] ||
  fail "print CODES: $status $err"
cp BOX.BLD ./-B.BLD
cli -- -B
((status == 0)) && cmp -s -- -B.BAS "$data/BOX.BAS" || fail "-- -B: $status $err"
rm -f -- -B.BLD -B.BAS
cli --help
((status == 0)) && [[ "$out" == NAME* && "$out" == *"EXIT STATUS"* && -z "$err" ]] || fail "--help"
before=$(ls -A | sort)
cli NOPE
((status == 1)) && [[ -z "$out" && "$err" == "pagedata: File not found: NOPE.BLD" ]] || fail "NOPE: $status $err"
cli --form bload -o X.BAS CODES.BAS
((status == 1)) && [[ "$err" == "pagedata: Bad file mode: CODES.BAS (the bload form needs a whole screen image: kind byte 253 and 3840 bytes, which the interpreter loads as they are)" ]] || fail "bload of a program: $err"
cli --page 9 BOX
((status == 2)) && [[ "$err" == "pagedata: --page '9': give a page from 0 to 3"$'\n'"Try 'pagedata --help' for the usage." ]] ||
  fail "--page 9: $status $err"
cli --start 65000 --step 100 BOX
((status == 2)) && [[ "$err" == "pagedata: the program's lines would run from 65000 to "* ]] ||
  fail "lines past 65529: $status $err"
[[ "$(ls -A | sort)" == "$before" ]] || fail "files changed by failed runs: $(ls -A)"

echo "PASS: pagedata in scripts"
