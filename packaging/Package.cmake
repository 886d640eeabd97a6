# The Debian package, built by scripts/package through CPack: the installed layout with the
# copyright file, the changelog and the dependencies that dpkg-shlibdeps computes from the
# binaries.
set(doc ${CMAKE_INSTALL_DATADIR}/doc/quorvel)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${doc})
# Debian's changelog date, from the release day; gzip -n leaves no time stamp in it.
execute_process(COMMAND date -u -R -d "${QUORVEL_RELEASE_DATE} 12:00:00"
  OUTPUT_VARIABLE QUORVEL_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${GZIP} -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(quorvel_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quorvel <packages@quorvel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop clock with panel clocks in several time zones")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorvel replaces the look of the panel clock with one or more clocks, each
with its own time zone, format string, font, colours, background and margins.
It shows a month calendar and an analog desktop clock with skins, copies a
formatted date to the clipboard and keeps the computer's clock right with
Internet time servers. The command-line companion quorvelctl formats clock
texts for status bars, draws clocks and calendars, and synchronises the clock.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quorvel.example)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The private folder holds a module of ours, which dpkg-shlibdeps is to look at too.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_PREFIX}/${QUORVEL_INSTALL_PRIVATEDIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Plugins Qt loads at run time, which dpkg-shlibdeps cannot see: SVG icons from the icon
# theme (sharp at high pixel ratios) and the Wayland platform.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6svg6, qt6-wayland")
set(CPACK_STRIP_FILES ON)
# Installed with DESTDIR, so that the bus service file names the package's own /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${QUORVEL_PACKAGE_DIR})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
