# SOCKS tunnels go through libcurl's proxy support.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(quorvel_platform PUBLIC PkgConfig::CURL)
