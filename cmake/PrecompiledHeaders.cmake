# Headers that most files of a target include, compiled once for the target.
function(trvn_precompile_headers target)
  target_precompile_headers(${target} PRIVATE ${ARGN})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Through a precompiled header gcc no longer treats the standard library's string copies as
    # system code and reports its known false overflow warnings in them.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                           -Wno-stringop-overread -Wno-restrict)
  endif()
endfunction()
