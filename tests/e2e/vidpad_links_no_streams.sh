#!/usr/bin/env bash
# The terminal program carries none of the C++ runtime's streams and locales: linked in, they
# cost it pages and a static start-up of its own at every start. Needs nm; skips without it or
# on a program without its symbols.
set -euo pipefail
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

build=$(cd "${1:?build folder}" && pwd)
vidpad="$build/vidpad"
[[ -x "$vidpad" ]] || fail "no $vidpad"
command -v nm >/dev/null || skip "no nm"
symbols=$(nm -C "$vidpad" 2>/dev/null) || skip "nm cannot read $vidpad"
grep -q ' main$' <<<"$symbols" || skip "$vidpad has no symbols"
if found=$(grep -E 'std::(ios_base|locale|basic_(i|o|io)stream|basic_streambuf|__cxx11::basic_stringbuf)|money_get|time_get' <<<"$symbols"); then
  fail "vidpad links the stream runtime:
$(head -20 <<<"$found")"
fi
echo "vidpad links no stream runtime"
