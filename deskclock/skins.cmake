# quorvel-skingen draws the shipped analog clock skins; `--target skins` regenerates the
# committed copies in resources/Images from it.
if(NOT QUORVEL_FUZZ)
  add_executable(quorvel-skingen ${CMAKE_CURRENT_SOURCE_DIR}/tools/SkinGenerator.cpp)
  target_link_libraries(quorvel-skingen PRIVATE Qt6::Gui quorvel_warnings)
  add_custom_target(skins
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:quorvel-skingen> ${CMAKE_SOURCE_DIR}/resources/Images
    DEPENDS quorvel-skingen
    COMMENT "Regenerating resources/Images from quorvel-skingen"
    VERBATIM)
endif()
