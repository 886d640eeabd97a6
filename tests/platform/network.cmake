# The network boundary on loopback, and setting the clock from an unprivileged child.
quorvel_test(platform_network_tests SOURCES NetworkTest.cpp LIBS Quorvel::platform quorvel_testpeers)
quorvel_test(platform_clock_tests SOURCES ClockTest.cpp LIBS Quorvel::platform quorvel_testpeers)
add_dependencies(platform_clock_tests quorvel_clockprobe quorvel_clockrecord)
target_compile_definitions(platform_clock_tests PRIVATE
  QUORVEL_CLOCK_PROBE="$<TARGET_FILE:quorvel_clockprobe>"
  QUORVEL_CLOCK_RECORDER="$<TARGET_FILE:quorvel_clockrecord>")
