#!/usr/bin/env bash
# bldtool and vidpad --play as a user runs them: the README's example (blank slots made by
# bldtool new, the boxed title played and dumped, its picture exported), exports and imports of the
# all-codes and all-attributes screens that give back every byte, and the exit codes of
# mistakes. Needs no terminal.
set -euo pipefail
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

build=$(cd "${1:?build folder}" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
bldtool="$build/bldtool"
vidpad="$build/vidpad"
[[ -x "$bldtool" && -x "$vidpad" ]] || fail "no $bldtool or $vidpad"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# --- The README's example.
"$bldtool" new SCRN{A,B,C,D}.BLD
status=0
"$vidpad" --play "$top/docs/title.key" --dump pages >frame.txt 2>err.txt || status=$?
((status == 3)) || fail "the title script: exit $status: $(cat err.txt)"
grep -qF "║   MY FIRST VIDPAD SCREEN   ║" frame.txt || fail "no title in the frame: $(head -5 frame.txt)"
[[ -f pages/PAGE0.BLD ]] || fail "no pages/PAGE0.BLD"
if [[ -f /usr/share/consolefonts/default8x16.psf.gz ]]; then
  "$bldtool" export pages/PAGE0.BLD TITLE.PNG
  cmp -s TITLE.PNG "$top/docs/title.png" || fail "the README's picture is not what the script draws"
fi

# --- Exports that come back byte for byte.
for name in CODES ATTRS; do
  cp "$top/tests/data/pagedata/$name.BLD" .
  for ext in ANS BIN; do
    "$bldtool" export "$name.BLD" "$name.$ext"
    "$bldtool" import "$name.$ext" "BACK.BLD"
    cmp -s "BACK.BLD" "$name.BLD" || fail "$name through .$ext is not the same file"
  done
done

# --- Mistakes: a usage error is 2, a file that cannot be read or written is 1.
expect() {  # STATUS COMMAND...
  local want=$1 got=0
  shift
  "$@" >out.txt 2>err.txt || got=$?
  ((got == want)) || fail "$*: exit $got, not $want: $(cat err.txt)"
  [[ -s err.txt ]] || fail "$*: no message"
}
expect 2 "$bldtool"
expect 2 "$bldtool" export CODES.BLD CODES.XYZ
expect 1 "$bldtool" show NOSUCH.BLD
: >empty.txt
expect 1 "$bldtool" show empty.txt
expect 1 "$bldtool" new SCRNA.BLD
expect 2 "$vidpad" --play
echo "bldtool commands: all passed"
