# Install step: writes the session bus's service file for io.quorvel.Quorvel. The bus starts
# the program by its absolute path, so the file is written for the prefix the installation
# goes to (cmake --install --prefix may name another than the configured one).
# QUORVEL_SERVICE_DIR and QUORVEL_PROGRAM_DIR are relative to the prefix.
set(service "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${QUORVEL_SERVICE_DIR}/io.quorvel.Quorvel.service")
message(STATUS "Installing: ${service}")
file(WRITE "${service}" "[D-BUS Service]
Name=io.quorvel.Quorvel
Exec=${CMAKE_INSTALL_PREFIX}/${QUORVEL_PROGRAM_DIR}/quorvel
")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${service}")
