# The task panel: decoding both element formats, the decoder's failure points,
# GetTaskPanel3/GetTaskPanel through the request frame, and SetTaskSelectionState.
rob_add_gtest(rob_state_taskpanel_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TaskPanelDecodeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TaskPanelDecodeFailureTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TaskPanelRequestTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TaskSelectionTest.cpp
  LIBS rob_test_support)
