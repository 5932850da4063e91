#pragma once
// A tiny controller channel that lives inside the example program: one simulated
// controller that knows its program memory and nothing else. Registering its
// class object under CLSID_RobControllerChannel makes it the channel that the
// component opens at Init.
#include "rob/platform.h"

namespace example {

// The controller's answer to requests it does not know, in the reply record's hr.
constexpr HRESULT kUnknownRequest = static_cast<HRESULT>(0xC0049001u);

// Registers the class object for this process; the cookie is for RevokeExampleChannel.
HRESULT RegisterExampleChannel(DWORD* cookie);
void RevokeExampleChannel(DWORD cookie);

}  // namespace example
