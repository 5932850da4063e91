#include "platform/registrar/ModuleScript.h"

#include "platform/registrar/ModuleFile.h"
#include "rob/com/GuardedCall.h"

namespace rob::registrar {
namespace {

// The module's own data is missing or malformed: a fault of the build.
constexpr HRESULT kModuleDataMissing = E_UNEXPECTED;

}  // namespace

std::optional<ModuleScript> LoadModuleScript(std::string_view embedded) {
  std::wstring path = ModulePath();
  std::optional<std::wstring> text = RegistrationScriptText(embedded);
  if (path.empty() || !text) return std::nullopt;
  RegScriptParseResult parsed = ParseRegScript(*text);
  if (!parsed.script) return std::nullopt;
  return ModuleScript{std::move(*parsed.script), std::move(path)};
}

Placeholders ModulePlaceholders(const ModuleScript& module) { return {{L"MODULE", module.modulePath}}; }

HRESULT ApplyModuleScript(std::string_view embedded, RegApplyMode mode) noexcept {
  // No exception leaves an entry point: the registrar's strings may fail to allocate.
  return com::GuardedCall([&] {
    const std::optional<ModuleScript> module = LoadModuleScript(embedded);
    if (!module) return kModuleDataMissing;
    return ApplyRegScript(module->script, mode, ModulePlaceholders(*module));
  });
}

}  // namespace rob::registrar
