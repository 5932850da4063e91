#pragma once
// DllRegisterServer and DllUnregisterServer: the registration script of the
// module applied once per public class, each class's component categories, and
// the type library. The first failure ends the sequence and is returned.
#include "rob/platform.h"

namespace rob::shell {

HRESULT RegisterServer() noexcept;
HRESULT UnregisterServer() noexcept;

}  // namespace rob::shell
