#pragma once
// ProgID to class identity, shared by CLSIDFromProgID and CLSIDFromString.
#include "rob/platform.h"

namespace rob::platform {

// S_OK, or CO_E_CLASSSTRING when the ProgID or its CLSID entry is missing or malformed.
HRESULT LookUpProgId(LPCOLESTR progId, CLSID& clsid);

}  // namespace rob::platform
