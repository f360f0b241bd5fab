# The record codec of score files, the curve shape it needs for old files,
# and the tag sets.
target_sources(lyr_model_vov PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VovRecordCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VovOldRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CurveShape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TagSets.cpp
)
