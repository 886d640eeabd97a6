quorvel_test(resources_tests SOURCES ResourcesTest.cpp LIBS Quorvel::resources Quorvel::core)
