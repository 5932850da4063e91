// Where the module that holds this code lives, asked of the loader.
#include "channel/Registration.h"

#ifdef _WIN32
#include <vector>
#else
#include <dlfcn.h>

#include <filesystem>
#endif

namespace rob::vc {

#ifdef _WIN32

std::wstring ModulePath() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&ModulePath), &module)) {
    return {};
  }
  // A path may be longer than MAX_PATH: grow until it fits.
  std::vector<wchar_t> buffer(260);
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

#else

std::wstring ModulePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(info.dli_fname, error);
  if (error) return {};
  return path.wstring();
}

#endif

}  // namespace rob::vc
