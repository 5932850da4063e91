# The symbol parser: every kind at its levels and in both forms, the output sets,
# the malformed texts, the release rule and the deep copy, the symbol enumerator.
rob_add_gtest(rob_symbols_parser_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SymbolEnumTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SymbolOwnershipTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SymbolParseKindsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SymbolParseMalformedTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SymbolParseOutputTest.cpp
  LIBS rob_component rob_enum)
