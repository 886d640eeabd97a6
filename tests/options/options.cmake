# Option objects on a real registry file.
quorvel_test(options_tests SOURCES SampleOptions.h OptionsTest.cpp ListSchemaTest.cpp LIBS Quorvel::options)
