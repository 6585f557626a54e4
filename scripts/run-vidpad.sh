#!/usr/bin/env bash
# Builds VIDPAD, PAGEDATA and bldtool and starts VIDPAD in the checkout's screens/ folder, where
# its screen files are read and written. A build with work to do says so and shows how far it
# has got; one that fails shows the end of its messages, which are kept in build/build.log.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
build="$top/build"
mkdir -p "$build"
log="$build/build.log"
: >"$log"

# show_progress: reads the build's output into the log and shows the share done, on one line
# on a terminal, until the "build-status N" line that ends it. It stays quiet while the build
# only finds targets up to date. Sets built (1 once there was work) and build_status.
built=0
build_status=1
show_progress() {
  local line percent shown=-1
  while IFS= read -r line; do
    if [[ $line =~ ^build-status\ ([0-9]+)$ ]]; then
      build_status=${BASH_REMATCH[1]}
      continue
    fi
    printf '%s\n' "$line" >>"$log"
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
      percent=${BASH_REMATCH[1]}
    elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      percent=$((100 * BASH_REMATCH[1] / BASH_REMATCH[2]))
    else
      continue
    fi
    if [[ $built == 0 ]]; then
      [[ $line == *"Built target "* ]] && continue
      built=1
      echo "Building VIDPAD, PAGEDATA and bldtool in build/ (a first build takes a minute or two)"
    fi
    [[ $percent == "$shown" ]] && continue
    shown=$percent
    if [[ -t 1 ]]; then printf '\r  %3d%% done' "$percent"; else printf '  %d%% done\n' "$percent"; fi
  done
  if [[ $built == 1 && -t 1 ]]; then printf '\n'; fi
}

[[ -f "$build/CMakeCache.txt" ]] || echo "Setting up the build in build/"
if ! cmake -S "$top" -B "$build" -DVIDPAD_TESTS=OFF -DVIDPAD_BENCH=OFF >>"$log" 2>&1; then
  tail -40 "$log" >&2
  echo "Setting up the build failed; the messages are in $log" >&2
  exit 1
fi
show_progress < <(
  cmake --build "$build" -j"$(nproc)" --target programs 2>&1
  echo "build-status $?"
)
if [[ $build_status != 0 ]]; then
  tail -40 "$log" >&2
  echo "The build failed; its messages are in $log" >&2
  exit 1
fi
if [[ $built == 1 ]]; then echo "Starting VIDPAD in screens/"; fi
mkdir -p "$top/screens"
cd "$top/screens"
# Blank slot files and notes pad where they are missing, so that the first start asks nothing.
for f in SCRNA.BLD SCRNB.BLD SCRNC.BLD SCRND.BLD SCRNOTES.BLD; do
  [[ -n $(find . -maxdepth 1 -iname "$f") ]] || "$top/build/bldtool" new "$f"
done
exec "$top/build/vidpad"
