#pragma once
// Self-registration of the virtual controller's module (DllRegisterServer and
// DllUnregisterServer).
#include <string>

#include "rob/platform.h"

namespace rob::vc {

// The full path of the module (DLL or shared library) that holds this code.
std::wstring ModulePath();

HRESULT RegisterModule();
HRESULT UnregisterModule();

}  // namespace rob::vc
