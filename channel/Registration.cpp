#include "channel/Registration.h"

#include <string_view>

#include "channel/RegistrationScriptData.h"
#include "platform/registrar/ModuleScript.h"
#ifdef _WIN32
#include "platform/registrar/ModuleFile.h"
#include "rob/com/GuardedCall.h"
#include "shell/module/TypeLibRegistration.h"
#endif

namespace rob::vc {
namespace {

// The script that the build embedded (empty on Windows, where it is a resource).
std::string_view EmbeddedScript() { return {kRegistrationScriptData, kRegistrationScriptSize}; }

#ifdef _WIN32
// On Windows the module also carries the channel family's type library (its
// resource 1), which the platform registers from the module as the component's.
HRESULT RegisterChannelTypeLibrary() noexcept {
  return com::GuardedCall([] { return shell::RegisterTypeLibrary(registrar::ModulePath()); });
}
HRESULT UnregisterChannelTypeLibrary() noexcept {
  return com::GuardedCall([] { return shell::UnregisterTypeLibrary(registrar::ModulePath()); });
}
#else
// On Linux there is no type library loader, so there is no library to register.
HRESULT RegisterChannelTypeLibrary() noexcept { return S_OK; }
HRESULT UnregisterChannelTypeLibrary() noexcept { return S_OK; }
#endif

}  // namespace

HRESULT RegisterModule() noexcept {
  if (HRESULT hr = registrar::ApplyModuleScript(EmbeddedScript(), registrar::RegApplyMode::Register); FAILED(hr))
    return hr;
  return RegisterChannelTypeLibrary();
}

HRESULT UnregisterModule() noexcept {
  if (HRESULT hr = registrar::ApplyModuleScript(EmbeddedScript(), registrar::RegApplyMode::Unregister); FAILED(hr))
    return hr;
  return UnregisterChannelTypeLibrary();
}

}  // namespace rob::vc
