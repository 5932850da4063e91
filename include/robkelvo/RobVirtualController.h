#pragma once
// The virtual controller as a program reaches it: its class identity and
// ProgID, and its in-process registration as this process's controller channel
// (see channel/README.md).
#include "rob/guid.h"
#include "rob/platform.h"

extern "C" {
// Registers the virtual controller's class object under the controller
// channel's identity for this process; call on a thread that entered the
// component model. Revoke with the cookie before the end.
HRESULT STDAPICALLTYPE RobVirtualControllerRegister(DWORD* pCookie);
HRESULT STDAPICALLTYPE RobVirtualControllerRevoke(DWORD cookie);
}

// The virtual controller's own class identity; RobVirtualController.rgs names it too.
inline constexpr CLSID CLSID_RobVirtualController = rob::MakeGuid("a3f4e97a-a160-46d3-be08-b271d9afcd70");

namespace rob::vc {
inline constexpr const wchar_t* kProgId = L"RobKelvo.VirtualController";
}  // namespace rob::vc
