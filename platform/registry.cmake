# The registry store lives in one SQLite file.
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
target_link_libraries(quorvel_platform PUBLIC PkgConfig::SQLITE)
