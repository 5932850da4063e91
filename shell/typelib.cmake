# Type libraries, compiled from IDL by the platform's IDL compiler (widl, named by
# the toolchain file as ROB_WIDL). The component's library (shell/) and the channel
# family's library (channel/) are both built with rob_add_type_library.
include_guard(GLOBAL)
if(NOT ROB_WIDL)
  message(FATAL_ERROR "ROB_WIDL is not set: the Windows toolchain file names the IDL compiler")
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ROB_WIDL_ARCH --win64)
  set(_rob_mingw_include /usr/x86_64-w64-mingw32/include)
  set(_rob_wine_dll_dirs /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows
                         /usr/lib64/wine/x86_64-windows)
else()
  set(ROB_WIDL_ARCH --win32)
  set(_rob_mingw_include /usr/i686-w64-mingw32/include)
  set(_rob_wine_dll_dirs /usr/lib/i386-linux-gnu/wine/i386-windows /usr/lib/wine/i386-windows
                         /usr/lib32/wine/i386-windows)
endif()

# The system IDL files (oaidl.idl, ocidl.idl and what they import) and the
# standard OLE type library that the libraries import. These are build-host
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

# rob_add_type_library(TARGET IDL file TLB name)
# Compiles IDL (a path relative to the calling folder) into the calling folder's
# binary folder as TLB, with the target TARGET that builds it. The .tlb's path is
# the property ROB_TYPELIB_FILE of TARGET, for folders that do not see this scope.
function(rob_add_type_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "IDL;TLB" "")
  set(idl ${CMAKE_CURRENT_SOURCE_DIR}/${arg_IDL})
  set(tlb ${CMAKE_CURRENT_BINARY_DIR}/${arg_TLB})
  add_custom_command(
    OUTPUT ${tlb}
    COMMAND ${ROB_WIDL} ${ROB_WIDL_ARCH} -I ${ROB_IDL_INCLUDE_DIR} -L ${ROB_STDOLE2_DIR} -t -o ${tlb} ${idl}
    DEPENDS ${idl}
    COMMENT "Compiling the type library ${arg_TLB}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${tlb})
  set_target_properties(${target} PROPERTIES ROB_TYPELIB_FILE ${tlb})
endfunction()
