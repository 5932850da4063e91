// The four entry points of the in-process server. On Windows the module's .def
// file exports them; on Linux their declarations in the platform layer do.
#include "rob/platform.h"
#include "shell/module/PublicClasses.h"
#include "shell/module/ServerRegistration.h"

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return rob::shell::ModuleGetClassObject(rclsid, riid, ppv);
}

STDAPI DllCanUnloadNow() { return rob::shell::ModuleCanUnloadNow(); }

STDAPI DllRegisterServer() { return rob::shell::RegisterServer(); }

STDAPI DllUnregisterServer() { return rob::shell::UnregisterServer(); }
