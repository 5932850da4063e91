#include <dlfcn.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "tools/kelvo/ComponentModule.h"

namespace rob::kelvo {

namespace {

constexpr char kModuleFile[] = "librobkelvo.so";

// The folder of the running program, with a trailing slash; empty when unknown.
std::string ProgramFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<std::size_t>(length));
  const std::size_t slash = program.rfind('/');
  return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

// Beside the program first, then in the library folder of an installed layout
// (bin/kelvo and lib/librobkelvo.so.N), then where this build put it.
std::string FindModule() {
  const std::string folder = ProgramFolder();
  for (const std::string& candidate : {folder + kModuleFile, folder + ROB_KELVO_INSTALLED_MODULE}) {
    if (access(candidate.c_str(), R_OK) == 0) return candidate;
  }
  return ROB_KELVO_MODULE_FILE;
}

}  // namespace

std::string ComponentModulePath() {
  static const std::string path = FindModule();
  return path;
}

HRESULT RegisterComponentModule() {
  // Registering writes the same entries every time; once per process is enough.
  static std::mutex mutex;
  static bool registered = false;
  std::lock_guard lock(mutex);
  if (registered) return S_OK;
  void* module = dlopen(ComponentModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return CO_E_DLLNOTFOUND;
  auto registerServer = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(dlsym(module, "DllRegisterServer"));
  const HRESULT hr = registerServer ? registerServer() : CO_E_ERRORINDLL;
  dlclose(module);
  registered = SUCCEEDED(hr);
  return hr;
}

}  // namespace rob::kelvo
