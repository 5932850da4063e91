# The Linux package: cpack makes a DEB of the install, which holds the modules,
# the client and robregsvr, the public headers and the CMake package.
# Run with -DBUILD_DIR= -DWORK=.
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND cpack --config ${BUILD_DIR}/CPackConfig.cmake -G DEB -B ${WORK}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${err}")
endif()
file(GLOB deb "${WORK}/*.deb")
execute_process(COMMAND dpkg-deb --contents ${deb} OUTPUT_VARIABLE contents RESULT_VARIABLE rc)
execute_process(COMMAND dpkg-deb --field ${deb} Package Version Depends OUTPUT_VARIABLE fields)
message("${fields}")
foreach(file usr/bin/kelvo usr/bin/robregsvr usr/lib/librobkelvo.so.1 usr/lib/librobplatform.so.1
             usr/lib/librobvirtualcontroller.so.1 usr/include/robkelvo/RobKelvo.h
             usr/lib/cmake/RobKelvo/RobKelvoConfig.cmake usr/share/robkelvo/RobKelvo.idl)
  if(NOT contents MATCHES "\\./${file}")
    message(FATAL_ERROR "the package has no ${file}")
  endif()
endforeach()
set(ROB_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/../..")
include(${CMAKE_CURRENT_LIST_DIR}/PublicHeaders.cmake)
# One line per entry; folders end in "/".
string(REPLACE "\n" ";" entries "${contents}")
set(package_headers)
foreach(entry IN LISTS entries)
  if(entry MATCHES "\\./usr/include/(.*[^/])$")
    list(APPEND package_headers "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT package_headers)
rob_check_installed_headers("${package_headers}" "the package")
