quorvel_test(shell_localization_tests
  SOURCES TextEscapesTest.cpp TextFormatTest.cpp PropertyPathTest.cpp LocalizationTest.cpp
          fixtures/forms.qrc
  LIBS Quorvel::shell)
