#pragma once
// Making the component's module known to this process's component model before
// the client creates a class by ProgID.
//
// Windows: nothing to do; regsvr32 registered robkelvo.dll beforehand, in the
// machine's registry. Linux: the platform layer's registry lives in the
// process, so the client registers the module itself as regsvr32 would: it
// loads librobkelvo.so, calls its DllRegisterServer and lets it go again;
// creating an object later loads it through its InprocServer32 entry.
#include <string>

#include "rob/platform.h"

namespace rob::kelvo {

HRESULT RegisterComponentModule();
// Where the module was found (Linux), for messages; empty on Windows.
std::string ComponentModulePath();

}  // namespace rob::kelvo
