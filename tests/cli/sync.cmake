# quorvelctl sync against peers on loopback.
quorvel_test(cli_sync_tests SOURCES SyncCliTest.cpp LIBS Quorvel::sync quorvel_testpeers)
add_dependencies(cli_sync_tests quorvelctl)
