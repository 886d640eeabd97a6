# The engine reads its settings from the option sets and reports through the localisation table.
target_link_libraries(quorvel_sync PUBLIC Quorvel::options Quorvel::shell)
