quorvel_test(calendar_options_tests SOURCES CalendarOptionsTest.cpp LIBS Quorvel::calendar)
quorvel_test(calendar_drawer_tests SOURCES MonthCalendarDrawerTest.cpp CalendarPageTest.cpp LIBS Quorvel::calendar)
