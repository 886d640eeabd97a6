target_link_libraries(quorvel_options PUBLIC Quorvel::core)
