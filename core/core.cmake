# The helper object (rob_component): Init, the last-error text, the request frame
# and GetPgmMem. The other subsystems add the sources of their operations to the
# same target with target_sources(rob_component PRIVATE ...).
add_library(rob_component STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ArgumentText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ErrorText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelperBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Init.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PgmMem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RequestFrame.cpp)
target_include_directories(rob_component PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(rob_component PUBLIC rob_api rob_text rob_module PRIVATE rob_options)
if(TARGET rob_platform)
  target_link_libraries(rob_component PUBLIC rob_platform)
endif()
if(WIN32)
  target_link_libraries(rob_component PUBLIC ole32 oleaut32 uuid)
endif()
# Every hook of a request operation says override, so that a misspelled one
# cannot compile (see RequestFrame.h).
target_compile_options(rob_component PRIVATE -Werror=suggest-override)
