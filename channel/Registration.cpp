#include "channel/Registration.h"

#include <string_view>

#include "platform/registrar/ModuleScript.h"

#ifndef _WIN32
#include "channel/RegistrationScriptData.h"
#endif

namespace rob::vc {
namespace {

// The script that the build embedded (Linux); on Windows it is a resource.
std::string_view EmbeddedScript() {
#ifdef _WIN32
  return {};
#else
  return std::string_view(kRegistrationScriptData, kRegistrationScriptSize);
#endif
}

}  // namespace

HRESULT RegisterModule() noexcept {
  return registrar::ApplyModuleScript(EmbeddedScript(), registrar::RegApplyMode::Register);
}

HRESULT UnregisterModule() noexcept {
  return registrar::ApplyModuleScript(EmbeddedScript(), registrar::RegApplyMode::Unregister);
}

}  // namespace rob::vc
