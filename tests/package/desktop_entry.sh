#!/usr/bin/env bash
# The desktop entry and its icon: an entry desktop-file-validate accepts, starting VIDPAD in a
# window with no terminal, and the icon drawn at build time at exactly 48 and 128 pixels.
source "$(dirname "$0")/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
entry="$(dirname "$0")/../../packaging/vidpad.desktop"
command -v desktop-file-validate >/dev/null || skip "desktop-file-validate is not installed"
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
[[ -z "$out" ]] || fail "desktop-file-validate: $out"
for line in "Exec=vidpad --window" "Terminal=false" "Icon=vidpad" "Type=Application"; do
  grep -qx -- "$line" "$entry" || fail "the entry lacks $line"
done
# png_size FILE: "WIDTHxHEIGHT" from the PNG header.
png_size() {
  [[ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] || { echo "not a PNG"; return; }
  local w h
  read -r w h < <(od -An -j16 -N8 -tu1 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  echo "${w}x$h"
}
for size in 48 128; do
  icon="$build/packaging/icons/${size}x$size/vidpad.png"
  [[ -f "$icon" ]] || fail "no icon $icon"
  [[ "$(png_size "$icon")" == "${size}x$size" ]] || fail "$icon is $(png_size "$icon")"
done
echo "PASS"
