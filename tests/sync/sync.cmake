# Pure protocol rules, and the clients against real and hostile peers on loopback.
quorvel_test(sync_rules_tests SOURCES AddressTest.cpp ErasTest.cpp PacketTest.cpp DifferenceTest.cpp EventLogTest.cpp
  LIBS Quorvel::sync)
quorvel_test(sync_peer_tests SOURCES SntpPeerTest.cpp TimePeerTest.cpp ProxyPeerTest.cpp
  LIBS Quorvel::sync quorvel_testpeers)
# The engine's runs against loopback peers, with a recording clock.
quorvel_test(sync_engine_tests SOURCES EngineTest.cpp LIBS Quorvel::sync quorvel_testpeers)

# The engine in a child process: setting the clock through the real path under the clock
# recorder, and ending the program mid-query.
add_executable(quorvel_syncprobe EngineProbe.cpp)
set_target_properties(quorvel_syncprobe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
target_link_libraries(quorvel_syncprobe PRIVATE Quorvel::sync quorvel_testpeers quorvel_warnings)
quorvel_test(sync_engine_process_tests SOURCES EngineProcessTest.cpp LIBS Quorvel::sync quorvel_testpeers)
add_dependencies(sync_engine_process_tests quorvel_syncprobe quorvel_clockrecord)
target_compile_definitions(sync_engine_process_tests PRIVATE
  QUORVEL_SYNC_PROBE="$<TARGET_FILE:quorvel_syncprobe>"
  QUORVEL_CLOCK_RECORDER="$<TARGET_FILE:quorvel_clockrecord>")
