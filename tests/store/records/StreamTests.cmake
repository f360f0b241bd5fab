# Staff record streams: walking, finding, inserting, deleting, growth and new staves.
lyr_test(lyr_store_stream_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/StaffStreamTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StreamScriptTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaffStreamFindTest.cpp
  DEPS lyr_store lyr_test_support
)
