# Autostart entries in a temporary XDG config folder; gio starts one as a session would.
quorvel_test(platform_autorun_tests SOURCES AutorunTest.cpp LIBS Quorvel::platform)
