# cmake -DBUILD=dir -DPREFIX=dir -P InstallPrefix.cmake: installs the build tree into a fresh
# PREFIX, as a user's cmake --install does.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}" OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
