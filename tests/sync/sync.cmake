# Pure protocol rules, and the clients against real and hostile peers on loopback.
quorvel_test(sync_rules_tests SOURCES AddressTest.cpp ErasTest.cpp PacketTest.cpp DifferenceTest.cpp EventLogTest.cpp
  LIBS Quorvel::sync)
quorvel_test(sync_peer_tests SOURCES SntpPeerTest.cpp TimePeerTest.cpp ProxyPeerTest.cpp
  LIBS Quorvel::sync quorvel_testpeers)
