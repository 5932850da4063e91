# The type library, compiled from RobKelvo.idl by the platform's IDL compiler
# (widl, named by the toolchain file as ROB_WIDL). Gives the target rob_typelib and
# ROB_TYPELIB_FILE, the path of the .tlb (also a property of rob_typelib, for
# folders that do not see this scope).
if(NOT ROB_WIDL)
  message(FATAL_ERROR "ROB_WIDL is not set: the Windows toolchain file names the IDL compiler")
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_rob_widl_arch --win64)
  set(_rob_mingw_include /usr/x86_64-w64-mingw32/include)
  set(_rob_wine_dll_dirs /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows
                         /usr/lib64/wine/x86_64-windows)
else()
  set(_rob_widl_arch --win32)
  set(_rob_mingw_include /usr/i686-w64-mingw32/include)
  set(_rob_wine_dll_dirs /usr/lib/i386-linux-gnu/wine/i386-windows /usr/lib/wine/i386-windows
                         /usr/lib32/wine/i386-windows)
endif()

# The system IDL files (oaidl.idl, ocidl.idl and what they import) and the
# standard OLE type library that the library imports. These are build-host
# paths, outside the cross-compiling root.
find_path(ROB_IDL_INCLUDE_DIR oaidl.idl
  PATHS /usr/include/wine/wine/windows /usr/include/wine/windows
        ${_rob_mingw_include} /usr/share/mingw-w64/include
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_path(ROB_STDOLE2_DIR stdole2.tlb PATHS ${_rob_wine_dll_dirs} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT ROB_IDL_INCLUDE_DIR OR NOT ROB_STDOLE2_DIR)
  message(FATAL_ERROR "The type library needs oaidl.idl (package libwine-dev) and stdole2.tlb (package wine): "
                      "found '${ROB_IDL_INCLUDE_DIR}' and '${ROB_STDOLE2_DIR}'")
endif()

set(ROB_TYPELIB_FILE ${CMAKE_CURRENT_BINARY_DIR}/RobKelvo.tlb)
add_custom_command(
  OUTPUT ${ROB_TYPELIB_FILE}
  COMMAND ${ROB_WIDL} ${_rob_widl_arch} -I ${ROB_IDL_INCLUDE_DIR} -L ${ROB_STDOLE2_DIR}
          -t -o ${ROB_TYPELIB_FILE} ${CMAKE_CURRENT_SOURCE_DIR}/RobKelvo.idl
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/RobKelvo.idl
  COMMENT "Compiling the type library RobKelvo.tlb"
  VERBATIM)
add_custom_target(rob_typelib ALL DEPENDS ${ROB_TYPELIB_FILE})
set_target_properties(rob_typelib PROPERTIES ROB_TYPELIB_FILE ${ROB_TYPELIB_FILE})
