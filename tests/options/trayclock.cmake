# The tray clock layout and text element option sets: defaults and the stored layout.
quorvel_test(trayclock_options_tests SOURCES TrayClockOptionsTest.cpp LIBS Quorvel::options)
