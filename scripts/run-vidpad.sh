#!/usr/bin/env bash
# Builds VIDPAD, PAGEDATA and bldtool and starts VIDPAD in the checkout's screens/ folder, where
# its screen files are read and written.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -DVIDPAD_TESTS=OFF -DVIDPAD_BENCH=OFF >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target vidpad pagedata bldtool help_pages_beside_programs >/dev/null
mkdir -p "$top/screens"
cd "$top/screens"
# Blank slot files and notes pad where they are missing, so that the first start asks nothing.
for f in SCRNA.BLD SCRNB.BLD SCRNC.BLD SCRND.BLD SCRNOTES.BLD; do
  [[ -n $(find . -maxdepth 1 -iname "$f") ]] || "$top/build/bldtool" new "$f"
done
exec "$top/build/vidpad"
