# The text-recognition dictionaries english.wdc, french.wdc and dutch.wdc,
# made at build time from the Debian word lists (wamerican and wbritish,
# wfrench, wdutch) by the program made from MakeDictionary.cpp. Each also
# takes music-terms.txt beside this file: the Italian tempo and expression
# words and the names of forms that pages of music print in any language
# ("Con moto", "Maestoso", "Sonatina"), which none of the lists holds.
#
# Sets LYR_OCR_DICTIONARY_DIR (the folder of the build tree that holds them)
# and LYR_OCR_DICTIONARY_INSTALL_DIR (where they are installed, relative to the
# prefix); defines the target lyr_ocr_dictionaries (part of ALL) and installs
# the files. Only builds with the user interface need them: without it a
# missing list means that nothing is made.

include_guard(GLOBAL)
include(GNUInstallDirs)

set(_lyr_ocr_dir ${CMAKE_CURRENT_LIST_DIR})
set(LYR_OCR_DICTIONARY_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/lyrandelle/ocr)
# Seen by other folders (the tests) too.
set(LYR_OCR_DICTIONARY_DIR ${PROJECT_BINARY_DIR}/${LYR_OCR_DICTIONARY_INSTALL_DIR} CACHE INTERNAL "")
set(LYR_WORD_LIST_DIR /usr/share/dict CACHE PATH "The folder of the system's word lists")

# list file, its Debian package, the cache variable naming it
set(_lyr_word_lists
  american-english wamerican LYR_AMERICAN_WORDS
  british-english wbritish LYR_BRITISH_WORDS
  french wfrench LYR_FRENCH_WORDS
  dutch wdutch LYR_DUTCH_WORDS)
set(LYR_OCR_DICTIONARIES_MADE OFF CACHE INTERNAL "")
while(_lyr_word_lists)
  list(POP_FRONT _lyr_word_lists _file _package _variable)
  if(NOT ${_variable})
    set(${_variable} ${LYR_WORD_LIST_DIR}/${_file} CACHE FILEPATH "The word list of Debian's ${_package}")
  endif()
  if(NOT EXISTS ${${_variable}})
    if(NOT LYR_BUILD_UI)
      message(STATUS "No ${${_variable}}: the text-recognition dictionaries are not made")
      return()
    endif()
    message(FATAL_ERROR "${${_variable}} not found (Debian: ${_package}; "
                        "scripts/install-deps.sh installs it). Set ${_variable} to it.")
  endif()
endwhile()

# A build tool: compiled from the engine's few sources it needs, optimised and
# without the sanitizers, so that a sanitized build tree makes the dictionaries
# in seconds too.
# (One unit including them: the library's own build marks its files as
# compiled through its units.)
set(_lyr_tool_unit ${PROJECT_BINARY_DIR}/generated/resources/ocr/DictionaryTool.cpp)
file(CONFIGURE OUTPUT ${_lyr_tool_unit} CONTENT "// Generated: the engine's sources of lyr_make_dictionary.
#include \"ocr/engine/Accents.cpp\"
#include \"ocr/engine/DictionaryBuilder.cpp\"
#include \"ocr/engine/OcrAlphabet.cpp\"
" @ONLY)
add_executable(lyr_make_dictionary ${_lyr_ocr_dir}/MakeDictionary.cpp ${_lyr_tool_unit})
target_include_directories(lyr_make_dictionary PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(lyr_make_dictionary PRIVATE -O2 -fno-sanitize=all)
target_link_options(lyr_make_dictionary PRIVATE -fno-sanitize=all)

set(_lyr_music_terms ${_lyr_ocr_dir}/music-terms.txt)
set(_lyr_dictionaries "")
foreach(_entry "english:${LYR_AMERICAN_WORDS};${LYR_BRITISH_WORDS}" "french:${LYR_FRENCH_WORDS}" "dutch:${LYR_DUTCH_WORDS}")
  string(FIND "${_entry}" ":" _colon)
  string(SUBSTRING "${_entry}" 0 ${_colon} _language)
  math(EXPR _colon "${_colon} + 1")
  string(SUBSTRING "${_entry}" ${_colon} -1 _lists)
  list(APPEND _lists ${_lyr_music_terms})
  set(_output ${LYR_OCR_DICTIONARY_DIR}/${_language}.wdc)
  add_custom_command(
    OUTPUT ${_output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LYR_OCR_DICTIONARY_DIR}
    COMMAND lyr_make_dictionary ${_language} ${_output} ${_lists}
    DEPENDS lyr_make_dictionary ${_lists}
    COMMENT "Making the text-recognition dictionary ${_language}.wdc"
    VERBATIM)
  list(APPEND _lyr_dictionaries ${_output})
endforeach()
add_custom_target(lyr_ocr_dictionaries ALL DEPENDS ${_lyr_dictionaries})
set(LYR_OCR_DICTIONARIES_MADE ON CACHE INTERNAL "")

install(FILES ${_lyr_dictionaries} DESTINATION ${LYR_OCR_DICTIONARY_INSTALL_DIR})
# The lists' terms go with what is made from them.
foreach(_package wamerican wbritish wfrench wdutch)
  if(EXISTS /usr/share/doc/${_package}/copyright)
    install(FILES /usr/share/doc/${_package}/copyright DESTINATION ${LYR_OCR_DICTIONARY_INSTALL_DIR}
            RENAME ${_package}-copyright)
  endif()
endforeach()
