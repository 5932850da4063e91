#include "channel/VirtualControllerModule.h"

#include "channel/ChannelFactory.h"
#include "rob/owners.h"
#include "robkelvo/RobChannel.h"

// The virtual controller's own class object, registered under the channel's
// identity for this process only: the program says that it wants the simulator.
extern "C" HRESULT STDAPICALLTYPE RobVirtualControllerRegister(DWORD* pCookie) {
  if (pCookie == nullptr) return E_POINTER;
  *pCookie = 0;
  rob::ComPtr<IClassFactory> classObject;
  const HRESULT hr = rob::vc::GetVirtualControllerClassObject(CLSID_RobVirtualController, rob::IidOf<IClassFactory>(),
                                                              classObject.out_void());
  if (FAILED(hr)) return hr;
  return CoRegisterClassObject(CLSID_RobControllerChannel, classObject.get(), CLSCTX_INPROC_SERVER,
                               REGCLS_MULTIPLEUSE, pCookie);
}

extern "C" HRESULT STDAPICALLTYPE RobVirtualControllerRevoke(DWORD cookie) { return CoRevokeClassObject(cookie); }
