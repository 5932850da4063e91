# Compile options shared by every target of the project: link rob_options.
add_library(rob_options INTERFACE)
target_compile_features(rob_options INTERFACE cxx_std_20)
target_compile_options(rob_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Keep inline-function statics per module: a GNU "unique" symbol would mark a
  # component library as never unloadable, and each module keeps its own lock count.
  # (clang never makes such symbols and has no such option.)
  target_compile_options(rob_options INTERFACE -fno-gnu-unique)
endif()
if(WIN32)
  # Unicode APIs, no min/max macros, and a self-contained binary: the mingw runtime
  # (libstdc++, libgcc, winpthread) is linked statically so wine needs no extra DLLs.
  target_compile_definitions(rob_options INTERFACE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)
  target_link_options(rob_options INTERFACE -static -static-libgcc -static-libstdc++)
endif()

# The sanitizer lanes pass ROB_SANITIZE=address,undefined or ROB_SANITIZE=thread.
set(ROB_SANITIZE "" CACHE STRING "Sanitizers to build with (address,undefined | thread)")
if(ROB_SANITIZE)
  add_compile_options(-fsanitize=${ROB_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${ROB_SANITIZE})
endif()

# Windows programs run under wine, in a prefix of this build tree.
if(CMAKE_CROSSCOMPILING AND ROB_WINE_ARCH)
  set(ROB_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/cmake/wine-run.sh;${ROB_WINE_ARCH};${ROB_WINEPREFIX}")
endif()
