# What `cmake --install` puts where, and the CMake package that lets a program of
# its own find the component:
#   find_package(RobKelvo CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE RobKelvo::api)                   # the public headers (+ platform layer on Linux)
#   target_link_libraries(app PRIVATE RobKelvo::virtual_controller)    # the simulator, in-process
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ROB_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/RobKelvo)

# Shared libraries carry the project's version (Linux: librobkelvo.so.1 ->
# librobkelvo.so.1.0); installed programs find them relative to themselves.
if(NOT WIN32)
  foreach(library rob_platform robkelvo robvirtualcontroller)
    set_target_properties(${library} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  endforeach()
  foreach(program kelvo robregsvr)
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  endforeach()
  install(TARGETS rob_platform robregsvr
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The platform layer's headers of this platform.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/include/rob/linux DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/rob)
endif()

# The modules, the client and the simulator's library with what it needs.
install(TARGETS robkelvo robvirtualcontroller kelvo rob_virtual_controller rob_text
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Public headers only: the interfaces, records, enumerations and identities of
# the component and of the channel family, the platform layer's entry header
# with the owners, and the in-process registration of the simulator.
install(FILES
    ${PROJECT_SOURCE_DIR}/include/robkelvo/RobChannel.h
    ${PROJECT_SOURCE_DIR}/include/robkelvo/RobEnumerators.h
    ${PROJECT_SOURCE_DIR}/include/robkelvo/RobEnums.h
    ${PROJECT_SOURCE_DIR}/include/robkelvo/RobKelvo.h
    ${PROJECT_SOURCE_DIR}/include/robkelvo/RobRecords.h
    ${PROJECT_SOURCE_DIR}/include/robkelvo/RobSymbolRecords.h
    ${PROJECT_SOURCE_DIR}/include/robkelvo/RobTypes.h
    ${PROJECT_SOURCE_DIR}/include/robkelvo/RobVirtualController.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/robkelvo)
install(FILES
    ${PROJECT_SOURCE_DIR}/platform/include/rob/platform.h
    ${PROJECT_SOURCE_DIR}/platform/include/rob/guid.h
    ${PROJECT_SOURCE_DIR}/platform/include/rob/owners.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/rob)

# The interface description, and on Windows the type library built from it.
install(FILES ${PROJECT_SOURCE_DIR}/shell/RobKelvo.idl DESTINATION ${CMAKE_INSTALL_DATADIR}/robkelvo)
install(FILES ${PROJECT_SOURCE_DIR}/channel/RobChannel.idl DESTINATION ${CMAKE_INSTALL_DATADIR}/robkelvo)
if(WIN32)
  get_target_property(_rob_typelib rob_typelib ROB_TYPELIB_FILE)
  install(FILES ${_rob_typelib} DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The channel family's type library (also inside robvirtualcontroller.dll).
  get_target_property(_rob_channel_typelib rob_channel_typelib ROB_TYPELIB_FILE)
  install(FILES ${_rob_channel_typelib} DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The proxies and stubs for calls between apartments.
  install(TARGETS robkelvops RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The package.
set(ROB_STATIC_PREFIX ${CMAKE_STATIC_LIBRARY_PREFIX})
set(ROB_STATIC_SUFFIX ${CMAKE_STATIC_LIBRARY_SUFFIX})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/RobKelvoConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/RobKelvoConfig.cmake
  INSTALL_DESTINATION ${ROB_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/RobKelvoConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/RobKelvoConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/RobKelvoConfigVersion.cmake
  DESTINATION ${ROB_INSTALL_CMAKEDIR})

# Packages: a ZIP of the install for each Windows lane, a DEB for Linux
# (`cpack` in the build tree).
set(CPACK_PACKAGE_NAME robkelvo)
set(CPACK_PACKAGE_VENDOR "RobKelvo developers")
set(CPACK_PACKAGE_CONTACT "RobKelvo developers <robkelvo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Component for the program domain of a robot controller, with a virtual controller and the kelvo client")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_SYSTEM_NAME win32)
  else()
    set(CPACK_SYSTEM_NAME win64)
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
include(CPack)
