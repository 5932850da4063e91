// The four entry points of the virtual controller's module. Only the module
// (robvirtualcontroller.dll, librobvirtualcontroller.so) has them: programs that
// link the library register its class object themselves.
#include "channel/ChannelFactory.h"
#include "channel/Registration.h"

extern "C" {

// Only the virtual controller's own class: the module never answers for the
// controller channel's identity.
HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return rob::vc::GetVirtualControllerClassObject(rclsid, riid, ppv);
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() { return rob::vc::VirtualControllerCanUnloadNow(); }

HRESULT STDAPICALLTYPE DllRegisterServer() { return rob::vc::RegisterModule(); }

HRESULT STDAPICALLTYPE DllUnregisterServer() { return rob::vc::UnregisterModule(); }

}  // extern "C"
