# Compiler set-up shared by every target: ccache, warnings, sanitizers.

find_program(LYR_CCACHE ccache)
if(LYR_CCACHE)
  # The sloppiness lets ccache cache the precompiled test and Qt headers. Paths
  # below the source root are hashed relative to it and the working folder is
  # left out of the hash, so a clone in another folder (CI's) hits the cache
  # that an earlier clone filled.
  set(LYR_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      ${LYR_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${LYR_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${LYR_LAUNCHER})
endif()

# lld links a sanitized test program in half the time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld LYR_HAS_LLD)
if(LYR_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()

add_compile_options(-Wall -Wextra)
# Qt's lower-case keywords (slots, signals, emit, foreach) are macros that break
# ordinary names once a precompiled header has brought Qt into a file; our Qt
# code spells them Q_SLOTS, Q_SIGNALS and Q_EMIT.
add_compile_definitions(QT_NO_KEYWORDS)
if(LYR_WERROR)
  add_compile_options(-Werror)
endif()

if(LYR_SANITIZE)
  set(LYR_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                          -fno-omit-frame-pointer)
  add_compile_options(${LYR_SANITIZER_FLAGS})
  add_link_options(${LYR_SANITIZER_FLAGS})
endif()

if(LYR_TSAN)
  if(LYR_SANITIZE)
    message(FATAL_ERROR "LYR_TSAN and LYR_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(LYR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LYR_FUZZ needs clang (libFuzzer)")
  endif()
  # Libraries get coverage instrumentation; fuzz targets link the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
