# Program options with the system: hotkeys on the X server that scripts/test starts, the autorun entry.
quorvel_test(program_system_tests SOURCES ProgramSystemTest.cpp LIBS Quorvel::options RESOURCE_LOCK x11-key-grabs)
