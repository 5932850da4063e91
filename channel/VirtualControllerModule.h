#pragma once
// Making the virtual controller available to a program.
//
// In the same process (tests, demos, a client that links the library): register
// the class object of CLSID_RobControllerChannel, and CoCreateInstance of that
// class (the component does it at Init) reaches it. Call it on a thread that
// entered the component model, and revoke with the cookie before the end.
//
// As a module (robvirtualcontroller.dll, librobvirtualcontroller.so): the four
// entry points of an in-process server; DllRegisterServer writes
//   HKCR\CLSID\{CLSID_RobControllerChannel}\InprocServer32 = the module's path,
//       ThreadingModel = Both
//   HKCR\CLSID\{...}\ProgID = RobKelvo.VirtualController
//   HKCR\RobKelvo.VirtualController\CLSID = {CLSID_RobControllerChannel}
#include "rob/platform.h"

extern "C" {
HRESULT STDAPICALLTYPE RobVirtualControllerRegister(DWORD* pCookie);
HRESULT STDAPICALLTYPE RobVirtualControllerRevoke(DWORD cookie);
}

namespace rob::vc {
inline constexpr const wchar_t* kProgId = L"RobKelvo.VirtualController";
}  // namespace rob::vc
