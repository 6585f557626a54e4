#!/usr/bin/env bash
# The whole benchmark suite in one command: installs what it measures against (strace, vim, nano)
# from Debian, builds VIDPAD and PAGEDATA, and prints one table. Takes about ten minutes.
# Arguments go to the harness (bench/terminal_bench.py --help), e.g. --terms linux --json out.json
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

# The bench's own tools, never in the project's package list.
tools=(strace vim nano)
missing=()
for pkg in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$pkg")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || true
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  else
    echo "The benchmarks need Debian packages. Run this, then try again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

cmake -S "$top" -B "$top/build" >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target vidpad pagedata >/dev/null
exec python3 "$top/bench/terminal_bench.py" --build "$top/build" "$@"
