# The score tables: staff types, instruments, staff tables, part table areas,
# the built-in templates and the score object's operations on them.
target_sources(lyr_model_score PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BuiltinInstruments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuiltinStaffTemplates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuiltinTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EMFScoreTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstrumentTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScoreFormatDefaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaffTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaffTypeTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VoiceTable.cpp
)
# Part names and instruments are set through the store's part functions.
target_link_libraries(lyr_model_score PUBLIC lyr_store)
