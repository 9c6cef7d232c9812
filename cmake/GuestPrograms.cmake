# Test and benchmark programs for the board's processors, assembled and linked at address 0 at
# build time and embedded as byte arrays: trvn_guest_program(<header> <symbol> <m68k|z80> <source>) makes <header> in the
# current binary folder.
function(trvn_guest_program header symbol cpu source)
  if(cpu STREQUAL "m68k")
    set(as m68k-linux-gnu-as)
    set(as_flags -m68000)
    set(ld m68k-linux-gnu-ld)
    set(objcopy m68k-linux-gnu-objcopy)
  else()
    set(as z80-unknown-coff-as)
    set(as_flags -z80)
    set(ld z80-unknown-coff-ld)
    set(objcopy z80-unknown-coff-objcopy)
  endif()
  get_filename_component(stem ${header} NAME_WE)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${stem}.o)
  set(linked ${CMAKE_CURRENT_BINARY_DIR}/${stem}.elf)
  set(binary ${CMAKE_CURRENT_BINARY_DIR}/${stem}.bin)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${header})
  add_custom_command(OUTPUT ${output}
    COMMAND ${as} ${as_flags} -o ${object} ${source}
    COMMAND ${ld} -Ttext=0 -e 0 -o ${linked} ${object}
    COMMAND ${objcopy} -O binary ${linked} ${binary}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${binary} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedBinary.cmake
    DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/EmbedBinary.cmake
    VERBATIM)
endfunction()
