# Shared build settings and helpers for every subsystem folder.

add_library(quorvel_warnings INTERFACE)
target_compile_options(quorvel_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)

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

# quorvel_library(NAME SOURCES ... [DEPS ...])
# One static library per subsystem folder, named quorvel_<NAME>, alias Quorvel::<NAME>.
function(quorvel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(quorvel_${name} STATIC ${ARG_SOURCES})
  add_library(Quorvel::${name} ALIAS quorvel_${name})
  target_include_directories(quorvel_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(quorvel_${name} PUBLIC ${ARG_DEPS} PRIVATE quorvel_warnings)
endfunction()
