# quorvelctl render calendar against a calendar schema stored in a temporary registry.
quorvel_test(cli_render_calendar_tests SOURCES RenderCalendarTest.cpp LIBS Quorvel::calendar)
add_dependencies(cli_render_calendar_tests quorvelctl)
