# Test helpers. GoogleTest comes from the distribution: natively as installed
# libraries, for the Windows lanes built here from the googletest source package.
if(CMAKE_CROSSCOMPILING)
  set(ROB_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "googletest sources for cross builds")
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ROB_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(t gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${t})
      add_library(GTest::${t} ALIAS ${t})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()

# rob_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [TIMEOUT s] [LABELS l])
# One executable, one CTest entry; under the Windows lanes CTest runs it
# through CMAKE_CROSSCOMPILING_EMULATOR (wine in a prefix of the build tree).
function(rob_add_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE rob_options ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
  if(CMAKE_CROSSCOMPILING)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wineprefix)
  endif()
endfunction()

if(CMAKE_CROSSCOMPILING AND NOT TEST rob_wineprefix_init)
  # Creates the lane's wine prefix once, before any test runs in it.
  add_test(NAME rob_wineprefix_init COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --init)
  set_tests_properties(rob_wineprefix_init PROPERTIES FIXTURES_SETUP wineprefix TIMEOUT 600)
endif()
