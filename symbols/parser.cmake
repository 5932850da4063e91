# The symbol parser, the release rule and the deep copy of symbol records.
target_sources(rob_component PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SymbolCopy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SymbolFieldReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SymbolMemory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SymbolParser.cpp)
