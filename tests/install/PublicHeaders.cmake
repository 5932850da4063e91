# The headers that an install holds, relative to its include folder: the public
# declarations of the component and of the channel family, the platform layer's
# entry header with the owners and, on Linux, the platform layer's own headers
# that the entry header includes (the whole folder platform/include/rob/linux).
# Any other header there, such as one of the component's own declarations, is a
# fault; so is a missing one. Include with ROB_SOURCE_ROOT set to the source tree.
set(ROB_PUBLIC_HEADERS
  rob/guid.h
  rob/owners.h
  rob/platform.h
  robkelvo/RobChannel.h
  robkelvo/RobEnumerators.h
  robkelvo/RobEnums.h
  robkelvo/RobKelvo.h
  robkelvo/RobRecords.h
  robkelvo/RobSymbolRecords.h
  robkelvo/RobTypes.h
  robkelvo/RobVirtualController.h)
file(GLOB _rob_platform_headers RELATIVE "${ROB_SOURCE_ROOT}/platform/include" "${ROB_SOURCE_ROOT}/platform/include/rob/linux/*")
list(APPEND ROB_PUBLIC_HEADERS ${_rob_platform_headers})
list(SORT ROB_PUBLIC_HEADERS)

# rob_check_installed_headers(FOUND what): FOUND, the sorted list of headers that
# an install holds, must be ROB_PUBLIC_HEADERS; what names the install.
function(rob_check_installed_headers found what)
  set(extra ${found})
  list(REMOVE_ITEM extra ${ROB_PUBLIC_HEADERS})
  set(missing ${ROB_PUBLIC_HEADERS})
  list(REMOVE_ITEM missing ${found})
  if(extra)
    message(FATAL_ERROR "${what} holds headers that are not public: ${extra}")
  endif()
  if(missing)
    message(FATAL_ERROR "${what} lacks public headers: ${missing}")
  endif()
endfunction()
