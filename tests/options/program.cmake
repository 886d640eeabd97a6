# Program options: defaults, stored layout, the hotkey list, the preferences window's placement.
quorvel_test(program_options_tests SOURCES ProgramOptionsTest.cpp LIBS Quorvel::options)
