# robregsvr end to end: two modules registered into a folder of their own, a
# separate process creating their classes by ProgID, then both unregistered
# and the same process failing. Run with -DROBREGSVR= -DPROBE= -DFOLDER=
# -DMODULES=a;b -DPROGIDS=x;y.
file(REMOVE_RECURSE "${FOLDER}")

function(run expect)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(expect STREQUAL "ok" AND NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}")
  elseif(expect STREQUAL "fail" AND rc EQUAL 0)
    message(FATAL_ERROR "succeeded but should not: ${ARGN}")
  endif()
endfunction()

foreach(module IN LISTS MODULES)
  run(ok ${ROBREGSVR} --dir ${FOLDER} ${module})
endforeach()
run(ok ${CMAKE_COMMAND} -E env ROB_REGISTRY_PATH=${FOLDER} ${PROBE} ${PROGIDS})
# A registration made twice is one registration.
list(GET MODULES 0 first)
run(ok ${ROBREGSVR} --dir ${FOLDER} ${first})
run(ok ${CMAKE_COMMAND} -E env ROB_REGISTRY_PATH=${FOLDER} ${PROBE} ${PROGIDS})
# A malformed file of the folder is left out; the others still count.
file(WRITE "${FOLDER}/broken.reg" "[HKEY_LOCAL_MACHINE\\A]\nnot a value line\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env ROB_REGISTRY_PATH=${FOLDER} ${PROBE} ${PROGIDS}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err MATCHES "broken.reg left out: line 2")
  message(FATAL_ERROR "a malformed registry file: ${rc} ${err}")
endif()
file(REMOVE "${FOLDER}/broken.reg")
# Nothing is found without the folder.
run(fail ${CMAKE_COMMAND} -E env ROB_REGISTRY_PATH= ${PROBE} ${PROGIDS})
foreach(module IN LISTS MODULES)
  run(ok ${ROBREGSVR} -u --dir ${FOLDER} ${module})
endforeach()
foreach(progid IN LISTS PROGIDS)
  run(fail ${CMAKE_COMMAND} -E env ROB_REGISTRY_PATH=${FOLDER} ${PROBE} ${progid})
endforeach()
