#include "shell/module/ServerRegistration.h"

#include <optional>
#include <string_view>

#include "platform/registrar/ModuleScript.h"
#include "rob/com/GuardedCall.h"
#include "shell/module/CategoryRegistration.h"
#include "shell/module/PublicClasses.h"
#include "shell/module/TypeLibRegistration.h"

#include "shell/module/RegistrationScriptData.h"

namespace rob::shell {
namespace {

using registrar::ModuleScript;
using registrar::RegApplyMode;

// The module's own data is missing or malformed: a fault of the build.
constexpr HRESULT kModuleDataMissing = E_UNEXPECTED;

// The script that the build embedded (empty on Windows, where it is a resource).
std::string_view EmbeddedScript() { return {kRegistrationScriptData, kRegistrationScriptSize}; }

HRESULT RegisterAll() {
  std::optional<ModuleScript> module = registrar::LoadModuleScript(EmbeddedScript());
  if (!module) return kModuleDataMissing;
  const registrar::Placeholders placeholders = registrar::ModulePlaceholders(*module);
  // The script holds the entries of all six classes; each class applies it, so
  // every application after the first writes the same entries again.
  for (const com::ClassEntry& entry : kPublicClasses) {
    if (HRESULT hr = registrar::ApplyRegScript(module->script, RegApplyMode::Register, placeholders); FAILED(hr))
      return hr;
    if (HRESULT hr = RegisterCategories(HKEY_CLASSES_ROOT, *entry.clsid, entry.categories); FAILED(hr)) return hr;
  }
  return RegisterTypeLibrary(module->modulePath);
}

HRESULT UnregisterAll() {
  std::optional<ModuleScript> module = registrar::LoadModuleScript(EmbeddedScript());
  if (!module) return kModuleDataMissing;
  const registrar::Placeholders placeholders = registrar::ModulePlaceholders(*module);
  for (const com::ClassEntry& entry : kPublicClasses) {
    if (HRESULT hr = UnregisterCategories(HKEY_CLASSES_ROOT, *entry.clsid, entry.categories); FAILED(hr)) return hr;
    if (HRESULT hr = registrar::ApplyRegScript(module->script, RegApplyMode::Unregister, placeholders); FAILED(hr))
      return hr;
  }
  return UnregisterTypeLibrary(module->modulePath);
}

}  // namespace

// No exception leaves an entry point: the registrar's strings may fail to allocate.
HRESULT RegisterServer() noexcept { return com::GuardedCall(&RegisterAll); }

HRESULT UnregisterServer() noexcept { return com::GuardedCall(&UnregisterAll); }

}  // namespace rob::shell
