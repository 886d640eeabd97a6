# Global hotkeys on the X server that scripts/test starts (DISPLAY), keys sent with xdotool.
quorvel_test(platform_hotkeys_tests SOURCES HotkeysTest.cpp LIBS Quorvel::platform RESOURCE_LOCK x11-key-grabs)
