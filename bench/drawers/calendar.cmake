list(APPEND _drawer_bench_sources ${CMAKE_CURRENT_SOURCE_DIR}/CalendarBench.cpp)
list(APPEND _drawer_bench_libs Quorvel::calendar)
