/*
 * Finds the module by file name with GetModuleHandleW, which adds no reference, so asking neither
 * loads nor pins it. The on-disk path comes from the build setting instead, which lets a test
 * compare it with the path really loaded.
 */
#include <vector>

#include "tests/shell/ModuleHost.h"

namespace rob::shell::testing {
namespace {

constexpr const wchar_t* kModuleName = L"robkelvo.dll";

std::wstring FileNameOf(HMODULE module) {
  std::vector<wchar_t> buffer(1024);
  // The returned length excludes the terminator; a failure returns 0 and so gives an empty string.
  const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
  return std::wstring(buffer.data(), length);
}

}  // namespace

// The build tree is a folder of the build host, which wine shows as drive Z:.
std::wstring ModuleFileOnDisk() {
  const char* hostPath = ROB_MODULE_FILE;
  std::wstring path = L"Z:";
  // For example, /out/robkelvo.dll becomes Z:\out\robkelvo.dll.
  for (const char* c = hostPath; *c; ++c) path.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
  return path;
}

bool ModuleIsLoaded() { return GetModuleHandleW(kModuleName) != nullptr; }

std::wstring LoadedModulePath() {
  HMODULE module = GetModuleHandleW(kModuleName);
  return module ? FileNameOf(module) : std::wstring();
}

void* LoadedEntryPoint(const char* name) {
  HMODULE module = GetModuleHandleW(kModuleName);
  return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}

// Ignores case, because file names on Windows do.
bool SamePath(const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

HRESULT CallModuleEntryPoint(const char*) { return E_NOTIMPL; }

const wchar_t* TypeLibraryPlatformKind() { return sizeof(void*) == 8 ? L"win64" : L"win32"; }

std::optional<std::wstring> ExpectedTypeLibraryFlags() { return std::nullopt; }

}  // namespace rob::shell::testing
