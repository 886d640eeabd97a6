target_link_libraries(quorvel_deskclock PUBLIC Quorvel::options)
