# The music font Vireli05.ttf, made at build time from LilyPond's Emmentaler
# font (Debian package lilypond-fonts) with make_vireli.py (fontTools).
#
# Sets LYR_MUSIC_FONT_FILE (the font in the build tree) and
# LYR_MUSIC_FONT_INSTALL_DIR (where it is installed, relative to the prefix);
# defines the target lyr_music_font (part of ALL) and installs the font with
# its licence. Only builds with the user interface need the font: without it
# the tools may be missing and nothing is made.

include_guard(GLOBAL)
include(GNUInstallDirs)

set(_lyr_font_dir ${CMAKE_CURRENT_LIST_DIR})
set(LYR_MUSIC_FONT_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/lyrandelle/fonts)
set(LYR_MUSIC_FONT_FILE ${PROJECT_BINARY_DIR}/${LYR_MUSIC_FONT_INSTALL_DIR}/Vireli05.ttf)

# A Python 3 that has fontTools (the system one on Debian; a Python of its own
# on the PATH may lack it).
if(NOT LYR_FONT_PYTHON)
  find_program(_lyr_path_python python3)
  foreach(candidate /usr/bin/python3 ${_lyr_path_python})
    if(candidate AND EXISTS ${candidate})
      execute_process(COMMAND ${candidate} -c "import fontTools.pens.cu2quPen, fontTools.fontBuilder"
                      RESULT_VARIABLE _lyr_rc OUTPUT_QUIET ERROR_QUIET)
      if(_lyr_rc EQUAL 0)
        set(LYR_FONT_PYTHON ${candidate} CACHE FILEPATH "Python 3 with fontTools for the music font")
        break()
      endif()
    endif()
  endforeach()
endif()
if(NOT LYR_FONT_PYTHON)
  if(NOT LYR_BUILD_UI)
    message(STATUS "No Python 3 with fontTools: the music font is not made")
    return()
  endif()
  message(FATAL_ERROR "No Python 3 with fontTools found (Debian: python3-fonttools; "
                      "scripts/install-deps.sh installs it). Set LYR_FONT_PYTHON to one.")
endif()

if(NOT LYR_EMMENTALER_FONT)
  file(GLOB _lyr_emmentaler
       /usr/share/lilypond/*/fonts/otf/emmentaler-20.otf
       /usr/share/fonts/opentype/lilypond/emmentaler-20.otf
       /usr/share/fonts/*/emmentaler-20.otf)
  if(_lyr_emmentaler)
    # The newest LilyPond version first.
    list(SORT _lyr_emmentaler)
    list(REVERSE _lyr_emmentaler)
    list(GET _lyr_emmentaler 0 _lyr_first)
    set(LYR_EMMENTALER_FONT ${_lyr_first} CACHE FILEPATH "LilyPond's emmentaler-20.otf")
  endif()
endif()

# A source font that is missing: builds without the user interface go on
# without the music font, the others stop.
macro(_lyr_font_source_missing file variable)
  if(NOT LYR_BUILD_UI)
    message(STATUS "No ${file}: the music font is not made")
    return()
  endif()
  message(FATAL_ERROR "${file} not found (Debian: lilypond-fonts; "
                      "scripts/install-deps.sh installs it). Set ${variable} to it.")
endmacro()

if(NOT LYR_EMMENTALER_FONT OR NOT EXISTS ${LYR_EMMENTALER_FONT})
  _lyr_font_source_missing(emmentaler-20.otf LYR_EMMENTALER_FONT)
endif()

# The brace comes from Emmentaler's brace font, beside it in the same package.
if(NOT LYR_EMMENTALER_BRACE_FONT)
  get_filename_component(_lyr_emmentaler_dir ${LYR_EMMENTALER_FONT} DIRECTORY)
  if(EXISTS ${_lyr_emmentaler_dir}/emmentaler-brace.otf)
    set(LYR_EMMENTALER_BRACE_FONT ${_lyr_emmentaler_dir}/emmentaler-brace.otf
        CACHE FILEPATH "LilyPond's emmentaler-brace.otf")
  endif()
endif()
if(NOT LYR_EMMENTALER_BRACE_FONT OR NOT EXISTS ${LYR_EMMENTALER_BRACE_FONT})
  _lyr_font_source_missing(emmentaler-brace.otf LYR_EMMENTALER_BRACE_FONT)
endif()

add_custom_command(
  OUTPUT ${LYR_MUSIC_FONT_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/${LYR_MUSIC_FONT_INSTALL_DIR}
  COMMAND ${LYR_FONT_PYTHON} ${_lyr_font_dir}/make_vireli.py
          --source ${LYR_EMMENTALER_FONT} --brace-source ${LYR_EMMENTALER_BRACE_FONT}
          --output ${LYR_MUSIC_FONT_FILE}
  DEPENDS ${_lyr_font_dir}/make_vireli.py ${LYR_EMMENTALER_FONT} ${LYR_EMMENTALER_BRACE_FONT}
  COMMENT "Making the music font Vireli05.ttf"
  VERBATIM)
add_custom_target(lyr_music_font ALL DEPENDS ${LYR_MUSIC_FONT_FILE})

install(FILES ${LYR_MUSIC_FONT_FILE} ${_lyr_font_dir}/Emmentaler-OFL.txt
        DESTINATION ${LYR_MUSIC_FONT_INSTALL_DIR})
