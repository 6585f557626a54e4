#!/usr/bin/env bash
# The whole benchmark suite in one command: installs what it measures against (strace, vim, nano,
# xdotool) from Debian, builds VIDPAD and PAGEDATA, and prints their tables: the terminal ones,
# then the window's under Xvfb beside VIDPAD in xterm. Takes about ten minutes.
# Arguments go to the terminal harness (bench/terminal_bench.py --help), e.g. --terms linux.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

# The benchmark's own tools (strace, vim, nano), never needed by the project itself.
"$top/scripts/install-deps.sh" "$top/bench/bench-packages.txt"

cmake -S "$top" -B "$top/build" >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target vidpad vidpad-sdl pagedata >/dev/null
python3 "$top/bench/terminal_bench.py" --build "$top/build" "$@"
echo
exec python3 "$top/bench/window_bench.py" --build "$top/build"
