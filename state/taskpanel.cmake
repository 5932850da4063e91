# The task panel: GetTaskPanel3, GetTaskPanel, their decoders and
# SetTaskSelectionState, as members of the helper object.
target_sources(rob_component PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TaskPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskPanelReply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskSelection.cpp)
# The decoder hands its records out through the enumerator template.
target_link_libraries(rob_component PUBLIC rob_enum)
