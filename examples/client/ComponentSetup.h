#pragma once
// Makes the component known to this process's component model before the
// example creates it by ProgID.
#include "rob/platform.h"

namespace example {

// Windows: nothing to do, regsvr32 registered the module beforehand (the
// registry is the machine's). Linux: the platform layer's registry lives in the
// process, so the example registers the module itself, as regsvr32 would: it
// loads the shared library by path, calls its DllRegisterServer and lets it go;
// creating an object later loads it again through its InprocServer32 entry.
HRESULT RegisterComponentModule(const char* modulePath);

}  // namespace example
