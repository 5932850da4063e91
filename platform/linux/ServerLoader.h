#pragma once
// In-process servers named in the registry: loaded on first use, kept in one
// list, and unloaded when they say they may be.
#include "rob/platform.h"

namespace rob::platform {

// Reads HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32, loads that shared
// library once and asks its DllGetClassObject.
HRESULT GetClassObjectFromServer(REFCLSID clsid, REFIID riid, void** ppv);
// Unloads every loaded server whose DllCanUnloadNow answers S_OK.
void FreeUnusedServers();

}  // namespace rob::platform
