#pragma once
// 128-bit identities of classes and interfaces, in the platform's layout.
#include "rob/linux/base_types.h"

typedef struct _GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} GUID;

typedef GUID IID;
typedef GUID CLSID;
typedef GUID* LPGUID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

constexpr bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
constexpr bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
constexpr bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }

// The null identity, and the two identities every component needs. They live in
// librobplatform.so, as the platform keeps them in its own library.
extern "C" ROB_PLATFORM_API const GUID GUID_NULL;
extern "C" ROB_PLATFORM_API const IID IID_NULL;
extern "C" ROB_PLATFORM_API const CLSID CLSID_NULL;
extern "C" ROB_PLATFORM_API const IID IID_IUnknown;
extern "C" ROB_PLATFORM_API const IID IID_IClassFactory;
