# CLI11 and nlohmann-json, header-only packages of the distribution, for the
# tools. Each gets an include folder of its own in the build tree that holds
# only a link to that package's headers, so that a cross build sees these two
# libraries and nothing else of the build host's /usr/include.
#   rob_cli11  ->  #include <CLI/CLI.hpp>
#   rob_json   ->  #include <nlohmann/json.hpp>
function(rob_header_only_package target folder)
  set(source /usr/include/${folder})
  if(NOT EXISTS ${source})
    message(STATUS "tools: ${source} is missing (scripts/setup.sh installs it)")
    return()
  endif()
  set(root ${CMAKE_BINARY_DIR}/header-only/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${root})
endfunction()

rob_header_only_package(rob_cli11 CLI)
rob_header_only_package(rob_json nlohmann)
