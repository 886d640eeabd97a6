# quorvelctl render, run as a user would, on small fixture skins and the shipped ones.
quorvel_test(cli_render_tests SOURCES RenderTest.cpp ../deskclock/SkinFixture.cpp LIBS Qt6::Gui)
add_dependencies(cli_render_tests quorvelctl quorvel_images)
