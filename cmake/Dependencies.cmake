# Third-party parts: zlib from Debian; SDL3, Dear ImGui and the Inter fonts from the cache
# that scripts/setup fills (TRVN_DEPS_DIR, default ~/.cache/trvn-deps).
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

if(DEFINED ENV{TRVN_DEPS_DIR})
  set(_trvn_deps_default $ENV{TRVN_DEPS_DIR})
else()
  set(_trvn_deps_default $ENV{HOME}/.cache/trvn-deps)
endif()
set(TRVN_DEPS_DIR ${_trvn_deps_default} CACHE PATH "Where scripts/setup put SDL3, Dear ImGui and the fonts")

if(TRVN_WITH_GUI)
  if(NOT EXISTS ${TRVN_DEPS_DIR}/paths.cmake)
    message(FATAL_ERROR "No ${TRVN_DEPS_DIR}/paths.cmake: run scripts/setup first (or configure with -DTRVN_WITH_GUI=OFF)")
  endif()
  include(${TRVN_DEPS_DIR}/paths.cmake)
  find_package(SDL3 REQUIRED CONFIG PATHS ${TRVN_SDL3_PREFIX} NO_DEFAULT_PATH)

  set(_imgui ${TRVN_IMGUI_DIR})
  add_library(trvn_imgui STATIC
    ${_imgui}/imgui.cpp ${_imgui}/imgui_draw.cpp ${_imgui}/imgui_tables.cpp ${_imgui}/imgui_widgets.cpp
    ${_imgui}/backends/imgui_impl_sdl3.cpp ${_imgui}/backends/imgui_impl_sdlrenderer3.cpp)
  target_include_directories(trvn_imgui SYSTEM PUBLIC ${_imgui} ${_imgui}/backends)
  target_link_libraries(trvn_imgui PUBLIC SDL3::SDL3)
  target_compile_options(trvn_imgui PRIVATE -w)
endif()

set(TRVN_CONFORMANCE_DIR ${CMAKE_SOURCE_DIR}/../shared/conformance CACHE PATH "Processor conformance data")
