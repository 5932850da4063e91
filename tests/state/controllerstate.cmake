# The controller's execution and motion-sync state: both decoders as tables, the
# three requests through every path of the request frame.
rob_add_gtest(rob_state_controllerstate_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/StateDecodeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StateRequestTest.cpp
  LIBS rob_test_support)
