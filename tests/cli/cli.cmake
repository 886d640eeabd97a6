# Command-line tests run the built quorvelctl as a user would.
quorvel_test(cli_tests SOURCES CliTest.cpp RegCliTest.cpp LIBS Qt6::Core)
add_dependencies(cli_tests quorvelctl)
