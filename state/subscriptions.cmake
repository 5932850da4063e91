# Subscriptions: Subscribe and Unsubscribe of IRobSubscribe.
target_sources(rob_component PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Subscribe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unsubscribe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SubscriptionTypes.h)
