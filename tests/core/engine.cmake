quorvel_test(core_engine_tests
  SOURCES ClockTextTest.cpp TimeZonesTest.cpp SystemFiguresTest.cpp LocaleFormatTest.cpp
  LIBS Quorvel::core Quorvel::platform)
