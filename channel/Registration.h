#pragma once
// Self-registration of the virtual controller's module (DllRegisterServer and
// DllUnregisterServer): its registration script RobVirtualController.rgs,
// applied by the registrar of platform/registrar as the component's is.
#include "rob/platform.h"

namespace rob::vc {

HRESULT RegisterModule() noexcept;
HRESULT UnregisterModule() noexcept;

}  // namespace rob::vc
