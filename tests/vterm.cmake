# libvterm: an in-process terminal model that the screen writer's tests feed its bytes into.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
target_link_libraries(unit_tests PRIVATE PkgConfig::VTERM)
