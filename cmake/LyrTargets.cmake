# Helpers that give every folder the same shape: one static library per folder,
# one test program per test folder.
#
# Shared precompiled headers, each built once and reused by every target of its
# kind (measured in docs/building.md):
# - lyr_qt_pch: the Qt headers most user-interface files use, for every Qt
#   library (lyr_library QT);
# - lyr_gtest_pch: GoogleTest, for every test program;
# - lyr_gtest_qt_pch: GoogleTest and the same Qt headers, for the Qt tests.
# A reused header must be compiled with its users' flags: the Qt one as
# position-independent library code like the Qt libraries, the test ones as
# program code like the tests. GoogleMock stays out: few tests use it and it
# makes every test's header load slower.
set(LYR_QT_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QPointer> <QtCore/QTimer> <QtCore/QEvent>
  <QtGui/QAction> <QtGui/QImage> <QtGui/QKeyEvent> <QtGui/QPainter>
  <QtWidgets/QApplication> <QtWidgets/QDialog> <QtWidgets/QLabel> <QtWidgets/QMainWindow>
  <QtWidgets/QMdiArea> <QtWidgets/QMdiSubWindow> <QtWidgets/QMenu> <QtWidgets/QMenuBar>
  <QtWidgets/QPushButton> <QtWidgets/QScrollBar> <QtWidgets/QWidget>)

# The test files' own code leaves out the sanitizer's dynamic-type check
# (vptr): it costs a fifth of a test unit's compile time, and the casts it
# checks live in the libraries, which keep it.
function(lyr_test_sanitizer_options target)
  if(LYR_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
  endif()
endfunction()

function(lyr_make_pch_targets)
  set(stub ${PROJECT_BINARY_DIR}/lyr_pch_stub.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// Gives the shared precompiled headers a translation unit to belong to.\n")
  endif()
  if(LYR_BUILD_UI)
    add_library(lyr_qt_pch STATIC ${stub})
    target_link_libraries(lyr_qt_pch PUBLIC Qt6::Widgets)
    target_precompile_headers(lyr_qt_pch PRIVATE ${LYR_QT_PCH_HEADERS})
  endif()
  if(LYR_BUILD_TESTS)
    # Object libraries: compiled like program code, and nothing to link.
    add_library(lyr_gtest_pch OBJECT ${stub})
    lyr_test_sanitizer_options(lyr_gtest_pch)
    target_link_libraries(lyr_gtest_pch PRIVATE GTest::gtest)
    target_precompile_headers(lyr_gtest_pch PRIVATE <gtest/gtest.h>)
    if(LYR_BUILD_UI)
      add_library(lyr_gtest_qt_pch OBJECT ${stub})
      lyr_test_sanitizer_options(lyr_gtest_qt_pch)
      target_link_libraries(lyr_gtest_qt_pch PRIVATE GTest::gtest Qt6::Widgets)
      target_precompile_headers(lyr_gtest_qt_pch PRIVATE <gtest/gtest.h> ${LYR_QT_PCH_HEADERS})
    endif()
  endif()
endfunction()

# lyr_add_sources(<name> LIBRARY|EXECUTABLE <sources>...)
# Adds the static library or program <name>. With LYR_UNITY its sources compile
# LYR_UNITY_SIZE (16) to a unit: most of a file's time here is the headers and
# the templates it instantiates (the standard library, GoogleTest, Qt), paid
# once per unit instead of once per file. So file-local names must differ
# between the files of one library or test program.
function(lyr_add_sources name kind)
  set(sources ${ARGN})
  if(LYR_UNITY)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    lyr_unity_batches(units ${name} ${sources})
    # The files stay in the target (for editors) but compile through their units.
    set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
    set(sources ${units} ${ARGN})
  endif()
  if(kind STREQUAL "LIBRARY")
    add_library(${name} STATIC ${sources})
  else()
    add_executable(${name} ${sources})
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# lyr_library(<name> SOURCES ... [DEPS ...] [QT] [OPTIMISED])
# A static library for one source folder; the repository root is its include root.
# QT: a user-interface library (moc, the shared Qt precompiled header).
# OPTIMISED: compiled with -O1 in the sanitized test build too: the page
# recognition and image code that the recognition tests run for most of their
# time, at half the run time for a few seconds more of compiling.
function(lyr_library name)
  cmake_parse_arguments(ARG "QT;OPTIMISED" "" "SOURCES;DEPS" ${ARGN})
  lyr_add_sources(${name} LIBRARY ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_precompile_headers(${name} REUSE_FROM lyr_qt_pch)
  endif()
  if(ARG_OPTIMISED AND LYR_SANITIZE)
    target_compile_options(${name} PRIVATE -O1)
  endif()
endfunction()

# lyr_unity_batches(<out-var> <name> <sources>...)
# Writes one source for every LYR_UNITY_SIZE of the given ones, each including them
# by their paths below the source root, and sets <out-var> to those sources.
# (CMake's own unity files include by absolute path, so a clone in another
# folder would never find them in the compiler cache.)
function(lyr_unity_batches out name)
  set(batches "")
  set(content "")
  set(count 0)
  set(index 0)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    list(LENGTH ARGN total)
    math(EXPR seen "${index} * ${LYR_UNITY_SIZE} + ${count}")
    if(count EQUAL LYR_UNITY_SIZE OR seen EQUAL total)
      set(batch ${CMAKE_CURRENT_BINARY_DIR}/unity/${name}_${index}.cpp)
      # Written only when it changes, so a new configuration rebuilds nothing.
      file(CONFIGURE OUTPUT ${batch} CONTENT "// Generated: ${name}, unit ${index}.\n${content}" @ONLY)
      list(APPEND batches ${batch})
      set(content "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  set(${out} ${batches} PARENT_SCOPE)
endfunction()

# lyr_test(<name> SOURCES ... DEPS ... [QT] [SHARDS n])
# A GoogleTest program, registered as one CTest test (or n shards of it, for a
# long program, so that CTest can run the shards side by side). GoogleTest
# prints only the failing cases and the summary; CTest shows that output when
# the test fails, so every failing case is named in the log.
function(lyr_test name)
  cmake_parse_arguments(ARG "QT" "SHARDS" "SOURCES;DEPS" ${ARGN})
  lyr_add_sources(${name} EXECUTABLE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  lyr_test_sanitizer_options(${name})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_precompile_headers(${name} REUSE_FROM lyr_gtest_qt_pch)
  else()
    target_precompile_headers(${name} REUSE_FROM lyr_gtest_pch)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen")
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}_${index} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}_${index} PROPERTIES ENVIRONMENT
      "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# lyr_soname(<out-var> <link-name> [HINTS <folders>...])
# The name (SONAME) a system library is loaded by, for the libraries the
# program loads only when it first needs them (platform/core/LoadedLibrary.h)
# instead of linking them: "fluidsynth" gives libfluidsynth.so.3.
function(lyr_soname out name)
  cmake_parse_arguments(ARG "" "" "HINTS" ${ARGN})
  find_library(LYR_${name}_LIBRARY_FILE NAMES ${name} HINTS ${ARG_HINTS} REQUIRED)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${LYR_${name}_LIBRARY_FILE}
                  OUTPUT_VARIABLE headers RESULT_VARIABLE result ERROR_QUIET)
  string(REGEX MATCH "SONAME[ \t]+([^ \t\r\n]+)" found "${headers}")
  if(NOT result EQUAL 0 OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "No library name (SONAME) found in ${LYR_${name}_LIBRARY_FILE}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
