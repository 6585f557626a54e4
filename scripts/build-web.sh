#!/usr/bin/env bash
# Builds VIDPAD's web page into build-web/site/ with Debian's emscripten: the native build's
# make_web_assets and help pages first (build/), then the page (build-web/). Installs the web
# build's Debian packages (scripts/web-packages.txt) where they are missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/install-deps.sh" "$top/scripts/web-packages.txt"
jobs=$(nproc)
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
# Debian's emscripten runs its tools with the node on PATH, which may not be Debian's: it must
# still find Debian's JavaScript modules (acorn).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [[ ! -f "$top/build/CMakeCache.txt" ]]; then
  cmake -S "$top" -B "$top/build" -DVIDPAD_WERROR=$werror >/dev/null
fi
cmake --build "$top/build" -j"$jobs" --target make_web_assets help_pages_beside_programs
emcmake cmake -S "$top/platform/web/page" -B "$top/build-web" -DVIDPAD_HOST_BUILD="$top/build" \
  -DVIDPAD_WERROR=$werror >/dev/null
cmake --build "$top/build-web" -j"$jobs"
