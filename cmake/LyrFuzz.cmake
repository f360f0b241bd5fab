# lyr_fuzzer(<name> SOURCES ... DEPS ...)
# A fuzz target defines LLVMFuzzerTestOneInput. With LYR_FUZZ it links
# libFuzzer's driver; otherwise it links our replay driver. Either way CTest
# replays the corpus folder fuzz/corpus/<name> (sanitizers on in the test preset).
function(lyr_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  if(LYR_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_test(NAME fuzz_replay_${name} COMMAND ${name} -runs=0 ${corpus})
  else()
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    add_test(NAME fuzz_replay_${name} COMMAND ${name} ${corpus})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()
