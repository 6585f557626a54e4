#!/usr/bin/env bash
# A screen saved by a real BASIC interpreter's own BSAVE (header, image and end byte, no filler)
# loads into VIDPAD's slot A like one of its own files.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
command -v pcbasic >/dev/null || skip "pcbasic is not installed"

cat > "$E2E_WORK/MAKE.BAS" <<'BAS'
10 CLS : COLOR 14,4
20 LOCATE 1,1 : PRINT "FROM BASIC";
30 COLOR 15,1 : LOCATE 24,70 : PRINT "BOTTOM";
40 DEF SEG=&HB800 : BSAVE "SCRNA.BLD",0,3840
50 SYSTEM
BAS
(cd "$E2E_WORK" && HOME="$E2E_WORK" timeout 60 pcbasic MAKE.BAS --interface=none --quit=True \
  --mount=C:"$E2E_WORK" --current-device=C --sound=false </dev/null >/dev/null 2>&1) ||
  fail "pcbasic could not save the screen"
[[ $(stat -c %s "$E2E_WORK/SCRNA.BLD") -eq 3848 ]] || fail "unexpected BSAVE size"

start 80 25 "$build/vidpad"
wait_for "PRESS ANY KEY TO CONTINUE..."
t send-keys x
for letter in B C D; do  # no files for the other slots: continue at each error prompt
  wait_for "SCRN$letter.BLD NOT FOUND ON DEFAULT DRIVE"
  t send-keys F1
done
wait_for "CURRENT SCREEN=A"
[[ "$(row 1)" == "FROM BASIC"* ]] || fail "row 1: $(row 1)"
[[ "$(row 24)" == *"BOTTOM" || "$(row 24)" == *"BOTTOM " ]] || fail "row 24: $(row 24)"
[[ "$(colours 1 1)" == "fg=93 bg=41" ]] || fail "colours of (1,1): $(colours 1 1)"
t send-keys F10
wait_for "EXIT=0"
echo PASS
