# Shared build settings and the helper that every library folder calls.

add_library(quorvel_warnings INTERFACE)
target_compile_options(quorvel_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# The hook library is a shared object built from the static libraries.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(QUORVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QUORVEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUORVEL_FUZZ needs clang (scripts/fuzz sets it)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The libraries in dependency order, lowest first, with their layer. A library may link only
# libraries before it, and a headless one neither Qt Gui nor Qt Widgets nor a desktop library
# (checked by quorvel_check_layering once every folder is read).
set(QUORVEL_HEADLESS_LIBRARIES time platform core resources strings options sync settings update)
set(QUORVEL_DESKTOP_LIBRARIES platform_desktop platform_wayland widgets trayclock trayclock_hook calendar deskclock dialogs shell preferences)
set(QUORVEL_LIBRARY_ORDER ${QUORVEL_HEADLESS_LIBRARIES} ${QUORVEL_DESKTOP_LIBRARIES})

# quorvel_library(NAME SOURCES ... [PUBLIC ...] [PRIVATE ...])
# One static library per subsystem folder, named quorvel_<NAME>, alias Quorvel::<NAME>.
# PUBLIC: what its headers expose; PRIVATE: what only its sources use.
function(quorvel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(NOT name IN_LIST QUORVEL_LIBRARY_ORDER)
    message(FATAL_ERROR "quorvel_library(${name}): add it to QUORVEL_HEADLESS_LIBRARIES or QUORVEL_DESKTOP_LIBRARIES")
  endif()
  add_library(quorvel_${name} STATIC ${ARG_SOURCES})
  add_library(Quorvel::${name} ALIAS quorvel_${name})
  target_include_directories(quorvel_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(quorvel_${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE} quorvel_warnings)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Layering.cmake)
