#!/usr/bin/env bash
# VIDPAD installed under a prefix of the user's choosing (not the one the build was configured
# with) finds its help pages from an empty folder, on a key script too.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
build=$(cd "${1:?build folder}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
mkdir "$work/empty"
frame=$(cd "$work/empty" && printf '%s\n' '" " F1 F1 F1 F1 F5' | "$work/prefix/bin/vidpad" --play -) ||
  [[ $? == 3 ]] || fail "the script did not run"
[[ "$(head -1 <<<"$frame")" == " VIDPAD HELP"*"Page 1 of 3"* ]] || fail "no help page: $(head -3 <<<"$frame")"
echo "PASS"
