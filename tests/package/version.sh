#!/usr/bin/env bash
# --version and --help on the three programs (exit 0, standard output only), and the commit
# the build puts into --version: a checkout's own, marked when tracked files differ from it,
# and nothing for plain sources, sources inside some other checkout, or without git.
source "$(dirname "$0")/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
version=$(project_version "$build")
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "no project version: '$version'"
for program in vidpad pagedata bldtool; do
  for option in --version --help; do
    "$build/$program" "$option" >"$WORK/out" 2>"$WORK/err" || fail "$program $option: status $?"
    [[ -s "$WORK/out" && ! -s "$WORK/err" ]] || fail "$program $option: $(cat "$WORK/err")"
  done
  "$build/$program" --version >"$WORK/out"
  [[ "$(cat "$WORK/out")" =~ ^$program\ $version( \(commit [0-9a-f]{12}(-modified)?\))?$ ]] ||
    fail "$program --version: $(cat "$WORK/out")"
done

# commit_of SOURCE [PATH]: the commit the build would record for SOURCE.
commit_of() {
  local out="$WORK/commit.cpp"
  rm -f "$out"
  env PATH="${2:-$PATH}" "$(command -v cmake)" -DSOURCE_DIR="$1" -DOUTPUT="$out" \
    -P "$top/cmake/ProgramCommit.cmake" || fail "ProgramCommit.cmake failed on $1"
  sed -n 's/^const char\* const kProgramCommit = "\(.*\)";$/\1/p' "$out"
}
mkdir "$WORK/plain"
[[ "$(commit_of "$WORK/plain")" == "" ]] || fail "a commit for plain sources"
if command -v git >/dev/null; then
  repo="$WORK/repo"
  git init -q "$repo"
  echo one >"$repo/file"
  mkdir "$repo/inner"
  git -C "$repo" add file
  git -C "$repo" -c user.name=test -c user.email=test@example.org commit -qm one
  head=$(git -C "$repo" rev-parse --short=12 HEAD)
  [[ "$(commit_of "$repo")" == "$head" ]] || fail "checkout: $(commit_of "$repo"), not $head"
  [[ "$(commit_of "$repo/inner")" == "" ]] || fail "a folder inside a checkout took its commit"
  [[ "$(commit_of "$repo" /nonexistent)" == "" ]] || fail "a commit without git"
  echo two >"$repo/file"
  [[ "$(commit_of "$repo")" == "$head-modified" ]] || fail "changed: $(commit_of "$repo")"
  # Run again with nothing changed, the file is left alone, so nothing rebuilds.
  out="$WORK/commit.cpp"
  touch -d '2000-01-01' "$out"
  cmake -DSOURCE_DIR="$repo" -DOUTPUT="$out" -P "$top/cmake/ProgramCommit.cmake"
  [[ "$(stat -c %Y "$out")" == "$(date -d 2000-01-01 +%s)" ]] || fail "rewritten though unchanged"
fi
echo "PASS"
