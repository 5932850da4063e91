#include "channel/Registration.h"

#include <string_view>

#include "channel/RegistrationScriptData.h"
#include "platform/registrar/ModuleScript.h"

namespace rob::vc {
namespace {

// The script that the build embedded (empty on Windows, where it is a resource).
std::string_view EmbeddedScript() { return {kRegistrationScriptData, kRegistrationScriptSize}; }

}  // namespace

HRESULT RegisterModule() noexcept {
  return registrar::ApplyModuleScript(EmbeddedScript(), registrar::RegApplyMode::Register);
}

HRESULT UnregisterModule() noexcept {
  return registrar::ApplyModuleScript(EmbeddedScript(), registrar::RegApplyMode::Unregister);
}

}  // namespace rob::vc
