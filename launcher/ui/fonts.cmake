# The two Inter faces embedded into the launcher library as generated headers, so the launcher
# needs no font files beside it. Included by launcher/CMakeLists.txt after trvn_launcher exists.
set(_trvn_fonts_out ${CMAKE_CURRENT_BINARY_DIR}/fonts)
set(_trvn_embed ${CMAKE_SOURCE_DIR}/cmake/EmbedBinary.cmake)
add_custom_command(
  OUTPUT ${_trvn_fonts_out}/font_regular.h ${_trvn_fonts_out}/font_semibold.h
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_trvn_fonts_out}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${TRVN_FONTS_DIR}/Inter_400Regular.ttf
          -DOUTPUT=${_trvn_fonts_out}/font_regular.h -DSYMBOL=kFontRegular -P ${_trvn_embed}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${TRVN_FONTS_DIR}/Inter_600SemiBold.ttf
          -DOUTPUT=${_trvn_fonts_out}/font_semibold.h -DSYMBOL=kFontSemiBold -P ${_trvn_embed}
  DEPENDS ${TRVN_FONTS_DIR}/Inter_400Regular.ttf ${TRVN_FONTS_DIR}/Inter_600SemiBold.ttf
          ${_trvn_embed}
  VERBATIM)
target_sources(trvn_launcher PRIVATE
  ${_trvn_fonts_out}/font_regular.h ${_trvn_fonts_out}/font_semibold.h)
target_include_directories(trvn_launcher PRIVATE ${_trvn_fonts_out})
