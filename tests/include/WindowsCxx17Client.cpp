// A Windows client of C++17 with the platform's smart pointers: the public
// headers compile for it, and __uuidof of every public interface is its IID_
// constant at compile time. Compiled (not run) by the Windows lanes.
#include <comdef.h>
#include <wrl/client.h>

#include "PublicInterfaceList.h"
#include "rob/owners.h"
#include "robkelvo/RobVirtualController.h"

#define ROB_SAME_AT_COMPILE_TIME(Itf)                                                                    \
  static_assert(__uuidof(Itf).Data1 == IID_##Itf.Data1 && __uuidof(Itf).Data2 == IID_##Itf.Data2 &&     \
                __uuidof(Itf).Data3 == IID_##Itf.Data3 && __uuidof(Itf).Data4[7] == IID_##Itf.Data4[7]);
ROB_EACH_PUBLIC_INTERFACE(ROB_SAME_AT_COMPILE_TIME)
#undef ROB_SAME_AT_COMPILE_TIME

_COM_SMARTPTR_TYPEDEF(IRobKelvo, __uuidof(IRobKelvo));

HRESULT CreateBoth(IRobKelvoPtr& kelvo, Microsoft::WRL::ComPtr<IRobHelperBase>& helper) {
  HRESULT hr = kelvo.CreateInstance(CLSID_RobKelvo);
  if (SUCCEEDED(hr)) hr = kelvo->QueryInterface(IID_PPV_ARGS(&helper));
  return hr;
}
