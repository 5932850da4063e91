#pragma once
// Registration of the module's type library (resource 1 of the module on
// Windows). On Linux there is no type library loader: the type library's
// registry entries are written as the platform writes them, pointing at the
// module.
#include <string>

#include "rob/platform.h"

namespace rob::shell {

HRESULT RegisterTypeLibrary(const std::wstring& modulePath);
HRESULT UnregisterTypeLibrary(const std::wstring& modulePath);

}  // namespace rob::shell
