#!/usr/bin/env bash
# Peak memory (the kernel's high-water mark of resident memory) of the programs on inputs of
# growing size: vidpad --play on key scripts of 1,000 to 3,000,000 keys and on an endless one
# (`yes Right`, read for a few seconds), and bldtool import on ANSI art of one escape sequence
# of SGR parameters and on long texts. The figure to look at is how the peak grows with the
# input: it should not. Peaks come from time(1) (getrusage of its child) and, for the endless
# script, from VmHWM in /proc while it runs.
#   bash bench/memory_bench.sh [BUILD_DIR] [SECONDS_ENDLESS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
endless_seconds=${2:-5}
for program in vidpad bldtool; do
  [[ -x "$build/$program" ]] || { echo "no $build/$program: build it first" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
: >empty.txt
for s in A B C D; do "$build/bldtool" import empty.txt "SCRN$s.BLD"; done

# peak COMMAND...: "KiB seconds" of one run (its exit status does not matter here).
peak() {
  /usr/bin/time -f '%M %e' -o "$work/time.txt" "$@" >/dev/null 2>&1 </dev/null || true
  tail -1 "$work/time.txt"
}
mib() { awk -v b="$1" 'BEGIN { printf "%.1f MiB", b / 1048576 }'; }

printf '%-44s %12s %14s %8s\n' "vidpad --play" "script" "peak" "seconds"
for keys in 1000 100000 1000000 3000000; do
  head -n "$keys" < <(yes Right) >script.key
  read -r kib secs < <(peak "$build/vidpad" --play script.key)
  printf '%-44s %12s %10s KiB %8s\n' "$keys keys from a file" "$(mib "$(stat -c %s script.key)")" \
    "$kib" "$secs"
done
yes Right | "$build/vidpad" --play - >/dev/null 2>&1 &
sleep "$endless_seconds"
player=$(pgrep -n -f "$build/vidpad --play -" || true)
hwm=$( [[ -n "$player" ]] && awk '/^VmHWM/ { print $2 }' "/proc/$player/status" || echo "?")
kill "$player" 2>/dev/null || true
wait 2>/dev/null || true
printf '%-44s %12s %10s KiB %8s\n' "yes Right | vidpad --play - (endless)" "-" "$hwm" \
  "$endless_seconds"

echo
printf '%-44s %12s %14s %8s\n' "bldtool import" "input" "peak" "seconds"
for mb in 1 16 64; do
  python3 -c "
import sys
n = ($mb << 20) - 16
sys.stdout.buffer.write(b'\x1b[' + b'1;' * (n // 2) + b'31mX')" >sgr.ans
  read -r kib secs < <(peak "$build/bldtool" import sgr.ans SGR.BLD)
  printf '%-44s %12s %10s KiB %8s\n' "one sequence of SGR parameters" "$(mib "$(stat -c %s sgr.ans)")" \
    "$kib" "$secs"
done
for lines in 100000 1000010 8000000; do
  seq 1 "$lines" >long.txt
  read -r kib secs < <(peak "$build/bldtool" import long.txt LONG.BLD --page $(((lines + 23) / 24)))
  printf '%-44s %12s %10s KiB %8s\n' "$lines lines of text, its last page" \
    "$(mib "$(stat -c %s long.txt)")" "$kib" "$secs"
done
