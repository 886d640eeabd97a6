# Secrets at rest are sealed with libsodium.
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
target_link_libraries(quorvel_platform PUBLIC PkgConfig::SODIUM)
