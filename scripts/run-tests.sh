#!/usr/bin/env bash
# Builds everything and runs every test: once in the normal build (build/), once more with the
# address and undefined-behaviour sanitizers (build-sanitize/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
jobs=$(nproc)
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON

# Tests and benchmarks on, whatever an earlier run-vidpad.sh left in the cache.
cmake -S "$top" -B "$top/build" -DVIDPAD_TESTS=ON -DVIDPAD_BENCH=ON -DVIDPAD_WERROR=$werror >/dev/null
cmake --build "$top/build" -j"$jobs"
ctest --test-dir "$top/build" --output-on-failure --no-tests=error -j"$jobs"

cmake -S "$top" -B "$top/build-sanitize" -DVIDPAD_SANITIZE=ON -DVIDPAD_TESTS=ON -DVIDPAD_WERROR=$werror \
  -DVIDPAD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$top/build-sanitize" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$top/build-sanitize" --output-on-failure --no-tests=error -j"$jobs"
# The web page, in a real browser.
"$top/scripts/run-web-tests.sh"
echo "All tests passed."
