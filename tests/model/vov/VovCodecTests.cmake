# Tests of the score file record codec, the curve shape and the tag sets.
lyr_test(lyr_vov_codec_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/VovRecordCodecTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VovOldRecordsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CurveShapeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TagSetsTest.cpp
  DEPS lyr_model_vov lyr_test_support
)
