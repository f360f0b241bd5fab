lyr_test(lyr_model_tables_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BuiltinTablesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EMFScoreTablesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstrumentTableTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScoreFormatDefaultsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaffTableTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaffTypeTableTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VoiceTableStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VoiceTableTest.cpp
  DEPS lyr_model_score lyr_store lyr_test_support
)
