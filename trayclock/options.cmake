target_link_libraries(quorvel_trayclock PUBLIC Quorvel::options)
