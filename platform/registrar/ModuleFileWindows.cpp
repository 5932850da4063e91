// The module on Windows: its path from the loader, the script from its resources
// (registry resource 101, resource type "REGISTRY").
#include <string_view>
#include <vector>

#include "rob/platform.h"
#include "platform/registrar/ModuleFile.h"
#include "platform/registrar/RegScript.h"

namespace rob::registrar {
namespace {

constexpr WORD kRegistrationScriptResource = 101;
constexpr const wchar_t* kRegistrationScriptType = L"REGISTRY";

HMODULE ThisModule() {
  HMODULE module = nullptr;
  // Any address inside the module names it; the reference count is left alone.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

}  // namespace

std::wstring ModulePath() {
  HMODULE module = ThisModule();
  if (!module) return {};
  // Paths may be longer than MAX_PATH: grow until the name fits.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<std::wstring> RegistrationScriptText(std::string_view) {
  HMODULE module = ThisModule();
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(kRegistrationScriptResource), kRegistrationScriptType);
  if (!resource) return std::nullopt;
  HGLOBAL loaded = LoadResource(module, resource);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return std::nullopt;
  return WidenScriptText(std::string_view(static_cast<const char*>(bytes), SizeofResource(module, resource)));
}

}  // namespace rob::registrar
