quorvel_test(cli_strings_tests SOURCES StringsTest.cpp LIBS Qt6::Core)
add_dependencies(cli_strings_tests quorvelctl)
