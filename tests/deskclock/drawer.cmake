quorvel_test(deskclock_drawer_tests SOURCES AnalogClockDrawerTest.cpp SkinFixture.cpp LIBS Quorvel::deskclock)
