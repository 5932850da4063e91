#include "shell/module/ServerRegistration.h"

#include <new>
#include <optional>
#include <string>

#include "shell/module/CategoryRegistration.h"
#include "shell/module/ModuleFile.h"
#include "shell/module/PublicClasses.h"
#include "shell/module/TypeLibRegistration.h"
#include "shell/registrar/RegScriptApply.h"

namespace rob::shell {
namespace {

// The module's own data is missing or malformed: a fault of the build.
constexpr HRESULT kModuleDataMissing = E_UNEXPECTED;

struct ModuleScript {
  RegScript script;
  std::wstring modulePath;
};

std::optional<ModuleScript> LoadModuleScript() {
  std::wstring path = ModulePath();
  std::optional<std::wstring> text = RegistrationScriptText();
  if (path.empty() || !text) return std::nullopt;
  RegScriptParseResult parsed = ParseRegScript(*text);
  if (!parsed.script) return std::nullopt;
  return ModuleScript{std::move(*parsed.script), std::move(path)};
}

Placeholders ScriptPlaceholders(const ModuleScript& module) { return {{L"MODULE", module.modulePath}}; }

HRESULT RegisterAll() {
  std::optional<ModuleScript> module = LoadModuleScript();
  if (!module) return kModuleDataMissing;
  const Placeholders placeholders = ScriptPlaceholders(*module);
  // The script holds the entries of all six classes; each class applies it, so
  // every application after the first writes the same entries again.
  for (const ClassEntry& entry : kPublicClasses) {
    if (HRESULT hr = ApplyRegScript(module->script, RegApplyMode::Register, placeholders); FAILED(hr)) return hr;
    if (HRESULT hr = RegisterCategories(HKEY_CLASSES_ROOT, *entry.clsid, entry.categories); FAILED(hr)) return hr;
  }
  return RegisterTypeLibrary(module->modulePath);
}

HRESULT UnregisterAll() {
  std::optional<ModuleScript> module = LoadModuleScript();
  if (!module) return kModuleDataMissing;
  const Placeholders placeholders = ScriptPlaceholders(*module);
  for (const ClassEntry& entry : kPublicClasses) {
    if (HRESULT hr = UnregisterCategories(HKEY_CLASSES_ROOT, *entry.clsid, entry.categories); FAILED(hr)) return hr;
    if (HRESULT hr = ApplyRegScript(module->script, RegApplyMode::Unregister, placeholders); FAILED(hr)) return hr;
  }
  return UnregisterTypeLibrary(module->modulePath);
}

// No exception leaves an entry point: the registrar's strings may fail to allocate.
template <class Step>
HRESULT Guarded(Step step) noexcept {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace

HRESULT RegisterServer() noexcept { return Guarded(&RegisterAll); }

HRESULT UnregisterServer() noexcept { return Guarded(&UnregisterAll); }

}  // namespace rob::shell
