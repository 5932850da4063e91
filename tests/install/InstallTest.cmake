# The installed package as a user gets it: install the build into a prefix of
# its own, build a consumer project against it with find_package, register the
# installed component with the installed robregsvr, and run the consumer and
# the installed client from there.
# Run with -DBUILD_DIR= -DSOURCE_DIR= -DWORK= -DCXX=.
file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/prefix")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
set(ROB_SOURCE_ROOT "${SOURCE_DIR}/../..")
include(${SOURCE_DIR}/PublicHeaders.cmake)
file(GLOB_RECURSE installed_headers RELATIVE "${prefix}/include" "${prefix}/include/*")
list(SORT installed_headers)
rob_check_installed_headers("${installed_headers}" "the install")
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${WORK}/consumer -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Debug)
run(${CMAKE_COMMAND} --build ${WORK}/consumer)
file(GLOB module "${prefix}/lib*/librobkelvo.so.[0-9]")
run(${prefix}/bin/robregsvr --dir ${WORK}/registry.d ${module})
run(${CMAKE_COMMAND} -E env ROB_REGISTRY_PATH=${WORK}/registry.d ${WORK}/consumer/consumer)
if(NOT output MATCHES "GetPgmMem 0x00000000, total [1-9]")
  message(FATAL_ERROR "the consumer did not read the program memory")
endif()
# The installed client finds its libraries and the component from where it is.
run(${prefix}/bin/kelvo --simulate pgmmem --json)
if(NOT output MATCHES "\"total\": [1-9]")
  message(FATAL_ERROR "the installed client did not read the program memory")
endif()
