/*
 * Answers the module questions with the dynamic loader. The probing functions open the file with
 * RTLD_NOLOAD, which succeeds only for a module already in the process, and close the handle again
 * to leave the load count as it was. CallModuleEntryPoint is the one that really loads it.
 */
#include <dlfcn.h>

#include <cstdlib>
#include <memory>

#include "tests/shell/ModuleHost.h"

namespace rob::shell::testing {
namespace {

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string ModuleFileNarrow() {
  std::unique_ptr<char, decltype(&std::free)> absolute(realpath(ROB_MODULE_FILE, nullptr), &std::free);
  // realpath fails when the file does not exist; the configured path is then used as it stands.
  return absolute ? std::string(absolute.get()) : std::string(ROB_MODULE_FILE);
}

}  // namespace

std::wstring ModuleFileOnDisk() { return Widen(ModuleFileNarrow()); }

bool ModuleIsLoaded() {
  void* handle = dlopen(ModuleFileNarrow().c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

std::wstring LoadedModulePath() {
  void* handle = dlopen(ModuleFileNarrow().c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return {};
  // dladdr needs an address inside the module, and this export supplies one.
  void* entry = dlsym(handle, "DllGetClassObject");
  Dl_info info{};
  std::wstring path;
  if (entry && dladdr(entry, &info) && info.dli_fname) {
    std::unique_ptr<char, decltype(&std::free)> absolute(realpath(info.dli_fname, nullptr), &std::free);
    if (absolute) path = Widen(absolute.get());
  }
  dlclose(handle);
  return path;
}

void* LoadedEntryPoint(const char* name) {
  void* handle = dlopen(ModuleFileNarrow().c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return nullptr;
  void* entry = dlsym(handle, name);
  dlclose(handle);
  return entry;
}

bool SamePath(const std::wstring& a, const std::wstring& b) { return a == b; }

HRESULT CallModuleEntryPoint(const char* name) {
  void* handle = dlopen(ModuleFileNarrow().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return CO_E_DLLNOTFOUND;
  auto entry = reinterpret_cast<HRESULT (*)()>(dlsym(handle, name));
  // A module without the entry point gives E_NOTIMPL, distinct from CO_E_DLLNOTFOUND when it
  // cannot be loaded.
  const HRESULT hr = entry ? entry() : E_NOTIMPL;
  dlclose(handle);
  return hr;
}

const wchar_t* TypeLibraryPlatformKind() { return sizeof(void*) == 8 ? L"win64" : L"win32"; }

std::optional<std::wstring> ExpectedTypeLibraryFlags() { return std::wstring(L"0"); }

}  // namespace rob::shell::testing
