# Option objects on a real registry file.
quorvel_test(options_tests SOURCES SampleOptions.h OptionsTest.cpp ListSchemaTest.cpp LIBS Quorvel::options)

# Saving is atomic across processes: a child that saves (and is killed, or runs out of
# file size) and a reader beside it.
add_executable(options_stress_helper StressHelper.cpp StressSchema.h SampleOptions.h)
target_link_libraries(options_stress_helper PRIVATE Quorvel::options quorvel_warnings)
set_target_properties(options_stress_helper PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
quorvel_test(options_atomicity_tests SOURCES AtomicityTest.cpp StressSchema.h SampleOptions.h LIBS Quorvel::options)
target_compile_definitions(options_atomicity_tests PRIVATE STRESS_HELPER="$<TARGET_FILE:options_stress_helper>")
add_dependencies(options_atomicity_tests options_stress_helper)
