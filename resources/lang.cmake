# Language files ("*.lng") belong in the program's data folder, which in the build tree is
# the folder of the executables; configure_file copies them again whenever they change.
file(GLOB _lang_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/lang/*.lng)
foreach(_lng ${_lang_files})
  get_filename_component(_lng_name ${_lng} NAME)
  configure_file(${_lng} ${CMAKE_BINARY_DIR}/bin/${_lng_name} COPYONLY)
endforeach()
