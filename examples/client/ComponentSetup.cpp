/*
 * Runs a module's own registration export inside this process; on Windows it just reports success.
 */
#include "examples/client/ComponentSetup.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace example {

#ifdef _WIN32
HRESULT RegisterComponentModule(const char*) { return S_OK; }
#else
HRESULT RegisterComponentModule(const char* modulePath) {
  // RTLD_NOW makes unresolved symbols fail here, as CO_E_DLLNOTFOUND, not midway through
  // registration.
  void* module = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
  if (!module) return CO_E_DLLNOTFOUND;
  auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
  const HRESULT hr = registerServer ? registerServer() : CO_E_ERRORINDLL;
  // Only after the call, since registerServer points into the module.
  dlclose(module);
  return hr;
}
#endif

}  // namespace example
