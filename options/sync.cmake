# Synchronisation options read the built-in server lists with the INI reader.
target_link_libraries(quorvel_options PUBLIC Quorvel::resources Quorvel::core)
