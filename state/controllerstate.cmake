# The controller's execution and motion-sync state: GetCtrlExecState,
# GetMotionTasksSyncState, GetMotionPointersSyncState and their decoders.
target_sources(rob_component PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CtrlExecState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MotionSyncState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StateReply.cpp)
