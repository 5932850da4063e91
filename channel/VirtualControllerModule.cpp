#include "channel/VirtualControllerModule.h"

#include "channel/ChannelFactory.h"
#include "robkelvo/RobChannel.h"

extern "C" HRESULT STDAPICALLTYPE RobVirtualControllerRegister(DWORD* pCookie) {
  if (pCookie == nullptr) return E_POINTER;
  *pCookie = 0;
  return CoRegisterClassObject(CLSID_RobControllerChannel, rob::vc::ChannelClassObject(), CLSCTX_INPROC_SERVER,
                               REGCLS_MULTIPLEUSE, pCookie);
}

extern "C" HRESULT STDAPICALLTYPE RobVirtualControllerRevoke(DWORD cookie) { return CoRevokeClassObject(cookie); }
