#pragma once
// The module as the platform's component model sees it from a client process:
// where it lies, whether it is loaded right now, and (on Linux, where the
// registry lives in the process) registering it as regsvr32 would.
#include <optional>
#include <string>

#include "rob/platform.h"

namespace rob::shell::testing {

// The module's path as registration writes it.
std::wstring ModuleFileOnDisk();
// Whether the platform has the module loaded right now (asking does not load it).
bool ModuleIsLoaded();
// The path the loaded module was loaded from; empty when it is not loaded.
std::wstring LoadedModulePath();
// An entry point of the module while something else keeps it loaded (null when
// the module is not loaded); asking takes no reference on the module.
void* LoadedEntryPoint(const char* name);
// Paths compared as the platform compares them.
bool SamePath(const std::wstring& a, const std::wstring& b);

// Registration of the module as the platform's registration tool does it: load
// the module by path, call the entry point, unload it. On Windows the tests use
// regsvr32 itself (a CTest fixture) and these are not used.
HRESULT CallModuleEntryPoint(const char* name);

// "win32" or "win64": the platform kind under which the type library is registered.
const wchar_t* TypeLibraryPlatformKind();
// The type library's FLAGS entry: on Linux the registration writes "0"; on
// Windows the platform writes the library's own flags, which the type library
// test compares with the library (nullopt here).
std::optional<std::wstring> ExpectedTypeLibraryFlags();

}  // namespace rob::shell::testing
