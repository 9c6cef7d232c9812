# cmake -DBYTES=list -DPROGRAM=program.bin -DSOUND=sound.bin -P check_bytes.cmake
# Compares the cartridge's images with the bytes listed (lines: image, hex address, hex bytes,
# then an optional # comment); stops with a message at the first difference.
file(STRINGS "${BYTES}" lines REGEX "^(program|sound) ")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(NOT line MATCHES "^(program|sound) +([0-9A-Fa-f]+) +([0-9A-Fa-f]+)$")
    message(FATAL_ERROR "${BYTES}: cannot read the line \"${line}\"")
  endif()
  set(image ${CMAKE_MATCH_1})
  set(address ${CMAKE_MATCH_2})
  string(TOLOWER "${CMAKE_MATCH_3}" want)
  if(image STREQUAL "program")
    set(file "${PROGRAM}")
  else()
    set(file "${SOUND}")
  endif()
  math(EXPR offset "0x${address}")
  string(LENGTH "${want}" digits)
  math(EXPR count "${digits} / 2")
  file(READ "${file}" have OFFSET ${offset} LIMIT ${count} HEX)
  if(NOT have STREQUAL want)
    string(TOUPPER "${have}" have)
    string(TOUPPER "${want}" want)
    message(FATAL_ERROR
      "The test cartridge has changed where its routines were translated by hand: the ${image} "
      "image holds ${have} at ${address}, the routines were written for ${want}. Translate the "
      "changed routines again and list their bytes in ${BYTES}.")
  endif()
endforeach()
