quorvel_test(settings_tests SOURCES SettingsRootTest.cpp LIBS Quorvel::settings)
add_dependencies(settings_tests quorvelctl)
