#!/usr/bin/env bash
# Whole-process time of PAGEDATA in batch use: one screen converted with its name piped in, and
# a shell loop over 1,000 screens, each beside cp of the same files. Uses hyperfine when it is
# installed, else a timed bash loop. bench/run.sh measures the same within its one table.
#   bash bench/pagedata_bench.sh [BUILD_DIR] [SCREENS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
screens=${2:-1000}
pagedata="$build/pagedata"
[[ -x "$pagedata" ]] || { echo "no $pagedata: build the pagedata target first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$root/tests/data/pagedata/BOX.BLD" .
samples=("$root"/tests/data/pagedata/*.BLD)
mkdir many
for ((i = 0; i < screens; i++)); do
  cp "${samples[i % ${#samples[@]}]}" "many/$(printf 'S%04d' "$i").BLD"
done
export PAGEDATA="$pagedata"
one='echo BOX | "$PAGEDATA" >/dev/null'
loop='cd many && for f in *.BLD; do echo "${f%.BLD}" | "$PAGEDATA" >/dev/null || exit 1; done'
one_cp='cp BOX.BLD COPY.BLD'
loop_cp='cd many && for f in *.BLD; do cp "$f" "${f%.BLD}.CPY" || exit 1; done'

if command -v hyperfine >/dev/null; then
  hyperfine --warmup 5 --min-runs 50 -n "one screen" "$one" -n "cp of it" "$one_cp"
  hyperfine --warmup 1 --runs 5 -n "loop over $screens screens" "$loop" -n "cp of each" "$loop_cp"
else
  # mean ms of N runs of a command
  timed() {
    local n=$1 cmd=$2 start end
    start=$(date +%s%N)
    for ((k = 0; k < n; k++)); do bash -c "$cmd"; done
    end=$(date +%s%N)
    echo "$(((end - start) / n / 1000)) us per run"
  }
  echo "one screen: $(timed 200 "$one"); cp of it: $(timed 200 "$one_cp")"
  echo "loop over $screens screens: $(timed 3 "$loop"); cp of each: $(timed 3 "$loop_cp")"
fi
