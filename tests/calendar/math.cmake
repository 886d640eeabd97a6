quorvel_test(calendar_math_tests SOURCES CalendarMathTest.cpp LIBS Quorvel::calendar)
