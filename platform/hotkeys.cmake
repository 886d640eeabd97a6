# System-wide hotkeys grab keys on the X server through xcb.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(quorvel_platform PUBLIC PkgConfig::XCB)
