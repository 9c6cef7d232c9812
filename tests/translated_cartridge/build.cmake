# These routines translate the test cartridge's fixed part: before they are compiled, the build
# checks that the cartridge still holds the bytes they were written for.
set(cartridge_out ${CMAKE_BINARY_DIR}/cartridge)
set(check ${TRVN_TRANSLATED_LIBRARY}_cartridge_check)
set(checked ${CMAKE_CURRENT_BINARY_DIR}/${check}.stamp)
add_custom_command(OUTPUT ${checked}
  COMMAND ${CMAKE_COMMAND} -DBYTES=${CMAKE_CURRENT_LIST_DIR}/cartridge_bytes.txt
          -DPROGRAM=${cartridge_out}/m68k/program.bin -DSOUND=${cartridge_out}/z80/sound.bin
          -P ${CMAKE_CURRENT_LIST_DIR}/check_bytes.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${checked}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/cartridge_bytes.txt ${CMAKE_CURRENT_LIST_DIR}/check_bytes.cmake
          ${cartridge_out}/m68k/program.bin ${cartridge_out}/z80/sound.bin
  COMMENT "Checking the test cartridge's bytes against its translated routines" VERBATIM)
add_custom_target(${check} DEPENDS ${checked})
add_dependencies(${TRVN_TRANSLATED_LIBRARY} ${check})

# The cartridge is made later in the configuration.
function(trvn_translated_cartridge_needs_cartridge check)
  if(NOT TARGET trvn_cartridge)
    message(FATAL_ERROR "${CMAKE_CURRENT_FUNCTION_LIST_DIR} translates the test cartridge: "
                        "configure with TRVN_WITH_CARTRIDGE=ON")
  endif()
  add_dependencies(${check} trvn_cartridge)
endfunction()
cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
  CALL trvn_translated_cartridge_needs_cartridge [[${check}]])")
