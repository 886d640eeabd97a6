# The registry store and its .reg text format, on real SQLite files.
quorvel_test(registry_tests SOURCES RegistryTest.cpp RegFileTest.cpp LIBS Quorvel::platform)
