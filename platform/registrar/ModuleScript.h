#pragma once
// A module's self-registration: its own registration script, with %MODULE% the
// module's path, applied for registering or for removal. Every module of ours
// registers this way (DllRegisterServer, DllUnregisterServer).
#include <optional>
#include <string>
#include <string_view>

#include "platform/registrar/Placeholders.h"
#include "platform/registrar/RegScript.h"
#include "platform/registrar/RegScriptApply.h"
#include "rob/platform.h"

namespace rob::registrar {

struct ModuleScript {
  RegScript script;
  std::wstring modulePath;
};

// The module's script, parsed, and its path; nullopt when either is missing or
// the script is malformed (a fault of the build). `embedded` as for
// RegistrationScriptText.
std::optional<ModuleScript> LoadModuleScript(std::string_view embedded);

// The placeholders of a module's script: MODULE, the module's path.
Placeholders ModulePlaceholders(const ModuleScript& module);

// Loads the module's script and applies it; E_UNEXPECTED when the module's
// script is missing or malformed. No exception leaves.
HRESULT ApplyModuleScript(std::string_view embedded, RegApplyMode mode) noexcept;

}  // namespace rob::registrar
