# Program options on a real registry file; hotkeys on the X server that scripts/test starts.
quorvel_test(program_options_tests SOURCES ProgramOptionsTest.cpp LIBS Quorvel::options)
