# The data folder "Images/" (analog clock skins) goes beside the executables, where the
# program looks for its data files in the build tree.
file(GLOB_RECURSE _image_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/Images ${CMAKE_CURRENT_SOURCE_DIR}/Images/*)
set(_image_outputs)
foreach(f ${_image_files})
  set(_out ${CMAKE_BINARY_DIR}/bin/Images/${f})
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/Images/${f} ${_out}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Images/${f}
    VERBATIM)
  list(APPEND _image_outputs ${_out})
endforeach()
add_custom_target(quorvel_images ALL DEPENDS ${_image_outputs})
