quorvel_test(core_ini_tests SOURCES IniFileTest.cpp LIBS Quorvel::core)
