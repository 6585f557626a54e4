# Shared helpers of the install and package scripts: a scratch folder removed on exit, and the
# checks that an installed tree's programs run from a folder of their own. Sourced, not a test.
set -euo pipefail

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

WORK=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# project_version BUILD: the version the build was configured with.
project_version() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"; }

# start_xvfb: a display of our own in DISPLAY (Xvfb picks a free number); false without Xvfb.
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
start_xvfb() {
  command -v Xvfb >/dev/null || return 1
  start_xvfb_in "$WORK"
}

# check_tree BIN SDL SHARE: the programs in BIN (vidpad-sdl at SDL), run from an unrelated
# folder, answer --version, find the help pages and the font, convert and draw a screen, and
# hand a window over to vidpad-sdl, which in the home folder works in the data folder.
check_tree() {
  local bin=$1 sdl=$2 share=$3 version=$4
  local away="$WORK/away" out program
  rm -rf "$away" && mkdir -p "$away"
  cd "$away"
  for program in vidpad pagedata bldtool; do
    out=$("$bin/$program" --version) || fail "$program --version"
    [[ "$out" =~ ^$program\ $version( \(commit [0-9a-f]{12}(-modified)?\))?$ ]] ||
      fail "$program --version: $out"
  done
  # The help pages, from the share folder beside the programs, on both builds of VIDPAD.
  for program in "$bin/vidpad" "$sdl"; do
    out=$(printf '%s\n' '" " F1 F1 F1 F1 F5' | "$program" --play -) || [[ $? == 3 ]] ||
      fail "$program --play did not run"
    [[ "$(head -1 <<<"$out")" == " VIDPAD HELP"*"Page 1 of 3"* ]] ||
      fail "$program found no help page: $(head -2 <<<"$out")"
  done
  # A screen saved by the installed VIDPAD, converted and drawn by the installed tools.
  printf '%s\n' '" " F1 F1 F1 F1 "HELLO" F3 F1 F10' | "$bin/vidpad" --play - >/dev/null ||
    fail "vidpad did not save a screen"
  "$bin/pagedata" SCRNA >/dev/null || fail "pagedata did not convert the screen"
  grep -q '^10 ' SCRNA.BAS || fail "SCRNA.BAS is not a program"
  if [[ -f /usr/share/consolefonts/default8x16.psf.gz ]]; then
    "$bin/bldtool" export SCRNA.BLD SCRNA.PNG || fail "bldtool export"
  fi
  # A window started from the home folder, as a desktop's menu starts it: without a desktop
  # vidpad-sdl itself says so, after the data folder is made with its blank screens.
  local home="$WORK/home"
  rm -rf "$home" && mkdir -p "$home"
  cd "$home"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME="$home" "$bin/vidpad" --window 2>&1) &&
    fail "a window opened without a desktop"
  [[ "$out" == *"no display to open a window on"* ]] ||
    fail "--window did not reach vidpad-sdl: $out"
  [[ "$(cd "$home/.local/share/vidpad" && echo *)" == "SCRNA.BLD SCRNB.BLD SCRNC.BLD SCRND.BLD SCRNOTES.BLD" ]] ||
    fail "no data folder with blank screens: $(find "$home" -type f)"
  [[ "$(ls "$home")" == "" ]] || fail "files in the home folder itself: $(ls "$home")"
  # On a display the window runs: vidpad-sdl in the place of vidpad, in the data folder.
  if start_xvfb; then
    local pid i
    XDG_DATA_HOME="$WORK/data" HOME="$home" "$bin/vidpad" --window >"$WORK/window.log" 2>&1 &
    pid=$!
    for ((i = 0; i < 200; i++)); do
      [[ "$(readlink "/proc/$pid/exe" 2>/dev/null)" == "$(readlink -f "$sdl")" ]] && break
      sleep 0.05
    done
    [[ "$(readlink "/proc/$pid/exe" 2>/dev/null)" == "$(readlink -f "$sdl")" ]] ||
      fail "vidpad --window is not vidpad-sdl: $(cat "$WORK/window.log")"
    [[ "$(readlink "/proc/$pid/cwd")" == "$WORK/data/vidpad" ]] ||
      fail "the window works in $(readlink "/proc/$pid/cwd")"
    kill -TERM "$pid"
    wait "$pid" || true
  fi
  # The manual pages render from the tree.
  if command -v man >/dev/null; then
    for program in vidpad pagedata bldtool; do
      out=$(MANWIDTH=80 man -P cat -M "$share/man" "$program" 2>&1) || fail "man $program: $out"
      [[ "$out" == *"$program"*"--version"* ]] || fail "man $program: $(head -3 <<<"$out")"
    done
  fi
  cd "$WORK"
}
