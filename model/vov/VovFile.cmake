# The ".vov" score file: reader, writer and the document's drum-track plan.
target_sources(lyr_model_vov PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DrumPlan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VovFileIo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VovLyricCodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VovReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VovStaffReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VovWriter.cpp
)
