# Option objects on a real registry file.
quorvel_test(options_tests SOURCES SampleOptions.h OptionsTest.cpp LIBS Quorvel::options)
