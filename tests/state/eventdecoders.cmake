# The decoders of event data, one table each, and the execution-state-change
# decoder's failures of enumerator and name allocation.
rob_add_gtest(rob_state_eventdecoder_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EventDecodeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExecStateChangeFailureTest.cpp
  LIBS rob_test_support)
