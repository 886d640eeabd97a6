# quorvelctl render tray and render deskclock from settings stored in a temporary registry.
quorvel_test(cli_render_tray_tests SOURCES RenderTrayTest.cpp LIBS Quorvel::options Qt6::Gui)
add_dependencies(cli_render_tray_tests quorvelctl quorvel_images)
