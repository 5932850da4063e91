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
if(contents MATCHES "RobInternal.h")
  message(FATAL_ERROR "the package holds an internal header")
endif()
