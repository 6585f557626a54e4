#!/usr/bin/env bash
# The Debian package as cpack builds it: named vidpad_VERSION_ARCH.deb, depending on the
# libraries the programs link and on console-data, clean for lintian, and holding an install
# tree whose programs run from wherever it is unpacked.
source "$(dirname "$0")/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
version=$(project_version "$build")
deb="$WORK/vidpad_${version}_$(dpkg --print-architecture).deb"
(cd "$WORK" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$WORK") >"$WORK/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$WORK/cpack.log")"
[[ -f "$deb" ]] || fail "no $(basename "$deb"): $(ls "$WORK")"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in console-data libc6 libsdl2 libpng; do
  [[ ", $depends" == *", $needed"* ]] || fail "Depends lacks $needed: $depends"
done
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "version $(dpkg-deb -f "$deb" Version)"

# Errors fail the package; warnings and the rest are shown for the log.
status=0
lintian --tag-display-limit 0 "$deb" >"$WORK/lintian.log" 2>&1 || status=$?
cat "$WORK/lintian.log"
if grep -q '^E: ' "$WORK/lintian.log"; then fail "lintian reports errors (above)"; fi
[[ $status == 0 ]] || fail "lintian did not run (status $status)"

dpkg-deb -x "$deb" "$WORK/root"
root="$WORK/root/usr"
check_tree "$root/bin" "$root/lib/vidpad/vidpad-sdl" "$root/share" "$version"
echo "PASS"
