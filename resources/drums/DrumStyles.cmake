# The demo drum styles: written by make_demo_styles.py into the build tree's
# data folder, which the program reads after the user's, and installed
# with the program's data.
include_guard(GLOBAL)
include(GNUInstallDirs)

set(_lyr_drums_dir ${CMAKE_CURRENT_LIST_DIR})
set(LYR_DRUM_STYLE_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/lyrandelle/Style)
set(LYR_DRUM_STYLE_BUILD_DIR ${PROJECT_BINARY_DIR}/${LYR_DRUM_STYLE_INSTALL_DIR})
set(_lyr_demo_styles Bossa Pop Rock Swing Waltz)
list(TRANSFORM _lyr_demo_styles PREPEND ${LYR_DRUM_STYLE_BUILD_DIR}/ OUTPUT_VARIABLE _lyr_demo_files)
list(TRANSFORM _lyr_demo_files APPEND .qvd)

find_program(LYR_STYLE_PYTHON NAMES python3 REQUIRED)
add_custom_command(
  OUTPUT ${_lyr_demo_files}
  COMMAND ${LYR_STYLE_PYTHON} ${_lyr_drums_dir}/make_demo_styles.py ${LYR_DRUM_STYLE_BUILD_DIR}
  DEPENDS ${_lyr_drums_dir}/make_demo_styles.py
  COMMENT "Writing the demo drum styles"
  VERBATIM)
add_custom_target(lyr_demo_drum_styles ALL DEPENDS ${_lyr_demo_files})
install(FILES ${_lyr_demo_files} DESTINATION ${LYR_DRUM_STYLE_INSTALL_DIR})
