# The decoders of event data that have no request of their own: execution
# events, execution-state changes, build-log changes and program changes.
target_sources(rob_component PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BuildLogChange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExecStateChange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExecutionEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskChange.cpp)
target_link_libraries(rob_component PUBLIC rob_enum)
