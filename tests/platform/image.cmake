quorvel_test(platform_image_tests SOURCES ImageFileTest.cpp LIBS Quorvel::platform)
