#!/usr/bin/env bash
# The manual pages: free of warnings for mandoc's and groff's checks, and each names every
# option that its program's --help lists.
source "$(dirname "$0")/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
man=$(cd "$(dirname "$0")/../../man" && pwd)
command -v mandoc >/dev/null || skip "mandoc is not installed"
for program in vidpad pagedata bldtool; do
  page="$man/$program.1"
  out=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc -T lint $program.1: $out"
  [[ -z "$out" ]] || fail "mandoc -T lint $program.1: $out"
  if command -v groff >/dev/null; then
    out=$(groff -ww -z -Tutf8 -mandoc "$page" 2>&1)
    [[ -z "$out" ]] || fail "groff -ww $program.1: $out"
  fi
  text=$(mandoc -T utf8 "$page" | col -b)
  for option in $("$build/$program" --help | grep -oE -- '--[a-z0-9][a-z0-9-]*' | sort -u); do
    [[ "$text" == *"$option"* ]] || fail "$program.1 does not say what $option does"
  done
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES; do
    grep -q "^$section" <<<"$text" || fail "$program.1 has no $section"
  done
done
echo "PASS"
