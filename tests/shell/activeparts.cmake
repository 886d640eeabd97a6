quorvel_test(shell_activeparts_tests SOURCES ActivePartsTest.cpp LIBS Quorvel::shell)
