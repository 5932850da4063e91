# Subscribe and Unsubscribe against the scripted channel.
rob_add_gtest(rob_state_subscription_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SubscribeOutcomeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SubscribeTypesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UnsubscribeTest.cpp
  LIBS rob_test_support)
