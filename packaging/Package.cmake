# The Debian package, built from the install tree by `cpack -G DEB` in the build folder:
# vidpad_VERSION_ARCH.deb, installed under /usr, with the libraries the programs link found by
# dpkg-shlibdeps and the console font that the window and the pictures are drawn with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vidpad)
set(CPACK_PACKAGE_CONTACT "${VIDPAD_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text screen designer for BASIC programs")
set(CPACK_PACKAGE_DESCRIPTION
    "VIDPAD designs coloured 80x25 text screens for the colour text display of a\n"
    "PC-compatible machine: four screens of 80 columns by 24 rows, typed onto\n"
    "directly, in a terminal or in a window of their own. PAGEDATA turns a saved\n"
    "screen into a BASIC program that puts it back on the screen, and bldtool\n"
    "shows the screen image files in a terminal, exports them as pictures, ANSI\n"
    "art, text or HTML, and imports ANSI art and text.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS console-data)
include(CPack)
