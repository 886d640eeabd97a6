quorvel_test(trayclock_base_tests SOURCES FontFamiliesTest.cpp AbstractClockDrawerTest.cpp LIBS Quorvel::trayclock)
