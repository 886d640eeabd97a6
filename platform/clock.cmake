# Setting the clock falls back to systemd-timedated over D-Bus.
target_link_libraries(quorvel_platform PUBLIC Qt6::DBus)
