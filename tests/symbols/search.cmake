# Symbol info and search: the option builder, the searches and the symbol info
# requests through the request frame, and the unpack operations of symbol replies.
rob_add_gtest(rob_symbols_search_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SearchOptionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SearchRequestTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SymbolInfoRequestTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SymbolSyncTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SymbolUnpackTest.cpp
  LIBS rob_test_support)
