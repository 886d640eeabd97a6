# Synchronisation options, server lists and the protected proxy password on a real registry file.
quorvel_test(sync_options_tests SOURCES SyncOptionsTest.cpp LIBS Quorvel::options)
add_dependencies(sync_options_tests quorvelctl)
