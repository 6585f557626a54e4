#!/usr/bin/env bash
# The web page's tests: builds the page (scripts/build-web.sh, which installs emscripten and
# chromium as root) and runs it in headless chromium against the native tools (tests/web). Without
# the toolchain and no way to install it (not root), it says so and skips.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [[ $(id -u) -ne 0 ]]; then
  missing=()
  for tool in emcc chromium; do command -v "$tool" >/dev/null || missing+=("$tool"); done
  if [[ ${#missing[@]} -gt 0 ]]; then
    echo "SKIP: the web page's tests need ${missing[*]}: sudo apt-get install -y $(grep -v '^#' "$top/scripts/web-packages.txt" | tr '\n' ' ')"
    exit 0
  fi
fi
"$top/scripts/build-web.sh"
cmake --build "$top/build" -j"$(nproc)" --target web_window_picture bldtool pagedata
timeout 900 python3 "$top/tests/web/web_page_test.py" "$top/build" "$top/build-web/site"
