# The ".vov" file reader and writer, and the drum-track plan.
lyr_test(lyr_vov_file_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DrumPlanTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VovCorruptFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VovFileSaveTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VovGoldenFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VovOldVersionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VovRoundTripTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VovTestFile.cpp
  DEPS lyr_model_vov lyr_test_support
)
