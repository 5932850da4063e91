# CLI11 and nlohmann-json, header-only packages of the distribution, for the
# tools. Both are required: a missing one fails the configure step with its name.
# Their configs are found on the build host (for a cross build too: they hold no
# code for the target). Each gets an include folder of its own in the build tree
# that holds only a link to that package's headers, so that a cross build sees
# these two libraries and nothing else of the build host's /usr/include.
#   rob_cli11  ->  #include <CLI/CLI.hpp>
#   rob_json   ->  #include <nlohmann/json.hpp>
find_package(CLI11 REQUIRED CONFIG NO_CMAKE_FIND_ROOT_PATH)
find_package(nlohmann_json REQUIRED CONFIG NO_CMAKE_FIND_ROOT_PATH)

function(rob_header_only_package target imported folder)
  get_target_property(includes ${imported} INTERFACE_INCLUDE_DIRECTORIES)
  set(source "")
  foreach(dir IN LISTS includes)
    if(EXISTS "${dir}/${folder}")
      set(source "${dir}/${folder}")
      break()
    endif()
  endforeach()
  if(NOT source)
    message(FATAL_ERROR "${imported}: no ${folder}/ in its include directories (${includes})")
  endif()
  set(root ${CMAKE_BINARY_DIR}/header-only/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${root})
endfunction()

rob_header_only_package(rob_cli11 CLI11::CLI11 CLI)
rob_header_only_package(rob_json nlohmann_json::nlohmann_json nlohmann)
