# The clock drawers: sizes, placement and backgrounds to the pixel, with DejaVu pinned.
quorvel_test(trayclock_drawer_tests SOURCES TrayClockDrawerTest.cpp LIBS Quorvel::trayclock)
