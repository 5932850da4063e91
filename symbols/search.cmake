# Symbol info and symbol search: the requests, their options and checks, and the
# unpack operations of symbol replies.
target_sources(rob_component PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SearchChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SymbolListUnpack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SymbolMembers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SymbolProperties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SymbolPropertiesUnpack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SymbolReplyText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SymbolSearch.cpp)
