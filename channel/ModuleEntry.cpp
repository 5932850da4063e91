// The four entry points of the virtual controller's module. Only the module
// (robvirtualcontroller.dll, librobvirtualcontroller.so) has them: programs that
// link the library register its class object themselves.
#include "channel/ChannelFactory.h"
#include "channel/ModuleCount.h"
#include "channel/Registration.h"
#include "robkelvo/RobChannel.h"

extern "C" {

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualCLSID(rclsid, CLSID_RobControllerChannel)) return CLASS_E_CLASSNOTAVAILABLE;
  return rob::vc::ChannelClassObject()->QueryInterface(riid, ppv);
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() { return rob::vc::ModuleUnused() ? S_OK : S_FALSE; }

HRESULT STDAPICALLTYPE DllRegisterServer() { return rob::vc::RegisterModule(); }

HRESULT STDAPICALLTYPE DllUnregisterServer() { return rob::vc::UnregisterModule(); }

}  // extern "C"
