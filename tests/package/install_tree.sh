#!/usr/bin/env bash
# cmake --install into a prefix, the tree then moved elsewhere: every file where the file-system
# hierarchy puts it, and the programs run from there as they run from the build.
source "$(dirname "$0")/lib.sh"
build=$(cd "${1:?build folder}" && pwd)
cmake --install "$build" --prefix "$WORK/prefix" >"$WORK/install.log" ||
  fail "cmake --install failed: $(cat "$WORK/install.log")"
mv "$WORK/prefix" "$WORK/moved"
tree="$WORK/moved"
(cd "$tree" && find . -type f | sort) >"$WORK/files"
diff -u - "$WORK/files" <<'FILES' || fail "the install tree differs (above)"
./bin/bldtool
./bin/pagedata
./bin/vidpad
./lib/vidpad/vidpad-sdl
./share/applications/vidpad.desktop
./share/bash-completion/completions/bldtool
./share/bash-completion/completions/pagedata
./share/bash-completion/completions/vidpad
./share/doc/vidpad/changelog.gz
./share/doc/vidpad/copyright
./share/icons/hicolor/128x128/apps/vidpad.png
./share/icons/hicolor/48x48/apps/vidpad.png
./share/man/man1/bldtool.1.gz
./share/man/man1/pagedata.1.gz
./share/man/man1/vidpad.1.gz
./share/vidpad/SCRNHLP1.BLD
./share/vidpad/SCRNHLP2.BLD
./share/vidpad/SCRNHLP3.BLD
FILES
check_tree "$tree/bin" "$tree/lib/vidpad/vidpad-sdl" "$tree/share" "$(project_version "$build")"
echo "PASS"
