# The desktop clock's client area: which clocks, cell and client sizes.
quorvel_test(deskclock_area_tests SOURCES DeskClockDrawerTest.cpp LIBS Quorvel::deskclock)
add_dependencies(deskclock_area_tests quorvel_images)
