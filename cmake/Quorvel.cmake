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

# quorvel_subsystem(NAME [DEPS ...])
# Called from a subsystem folder's CMakeLists.txt: every .cpp/.h/.qrc below the folder
# (except hooklib/ and tools/, which build their own executables) joins the library quorvel_<NAME>, and every *.cmake fragment in the
# folder is included afterwards, so that a piece can add its own dependencies without
# editing a shared file.
function(quorvel_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "/(hooklib|tools)/")
  quorvel_library(${name} SOURCES ${srcs} DEPS ${ARG_DEPS})
  file(GLOB frags CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(f ${frags})
    include(${f})
  endforeach()
endfunction()

# quorvel_test_folder(): in a tests/<subsystem>/ folder, includes every *.cmake fragment,
# each of which declares its own quorvel_test() executables.
macro(quorvel_test_folder)
  file(GLOB _frags CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(_f ${_frags})
    include(${_f})
  endforeach()
endmacro()
