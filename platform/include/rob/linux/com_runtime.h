#pragma once
// The component model's runtime: apartments (counted only), the task allocator,
// the process-wide class table with its fall-back to registered in-process
// servers, and identities as text.
#include "rob/linux/base_types.h"
#include "rob/linux/guid_types.h"
#include "rob/linux/result_codes.h"
#include "rob/linux/unknown.h"

enum tagCOINIT {
  COINIT_MULTITHREADED = 0x0,
  COINIT_APARTMENTTHREADED = 0x2,
  COINIT_DISABLE_OLE1DDE = 0x4,
  COINIT_SPEED_OVER_MEMORY = 0x8
};
typedef tagCOINIT COINIT;

enum tagCLSCTX {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_INPROC_HANDLER = 0x2,
  CLSCTX_LOCAL_SERVER = 0x4,
  CLSCTX_REMOTE_SERVER = 0x10
};
typedef tagCLSCTX CLSCTX;
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

enum tagREGCLS {
  REGCLS_SINGLEUSE = 0,
  REGCLS_MULTIPLEUSE = 1,
  REGCLS_MULTI_SEPARATE = 2,
  REGCLS_SUSPENDED = 4,
  REGCLS_SURROGATE = 8
};
typedef tagREGCLS REGCLS;

// Only null is passed here: there are no remote servers.
struct _COSERVERINFO;
typedef _COSERVERINFO COSERVERINFO;

// The entry points of an in-process server module. A module defines them with
// these declarations, which export them from its shared library.
typedef HRESULT(STDAPICALLTYPE* LPFNGETCLASSOBJECT)(REFCLSID, REFIID, LPVOID*);
typedef HRESULT(STDAPICALLTYPE* LPFNCANUNLOADNOW)();
extern "C" {
ROB_MODULE_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
ROB_MODULE_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow();
ROB_MODULE_EXPORT HRESULT STDAPICALLTYPE DllRegisterServer();
ROB_MODULE_EXPORT HRESULT STDAPICALLTYPE DllUnregisterServer();
}

extern "C" {
// Counted per thread: S_OK the first time, S_FALSE again, RPC_E_CHANGED_MODE for
// the other apartment kind. Nothing else depends on it.
ROB_PLATFORM_API HRESULT CoInitialize(LPVOID pvReserved);
ROB_PLATFORM_API HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
ROB_PLATFORM_API void CoUninitialize();

ROB_PLATFORM_API LPVOID CoTaskMemAlloc(SIZE_T cb);
// A size of zero frees the block and gives null.
ROB_PLATFORM_API LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
ROB_PLATFORM_API void CoTaskMemFree(LPVOID pv);

// The class table is process-wide. A class object registered for any context
// serves in-process requests; a class that is not in the table is looked up as
// HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32, whose shared library is loaded
// once and asked through its DllGetClassObject.
ROB_PLATFORM_API HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags,
                                               LPDWORD lpdwRegister);
ROB_PLATFORM_API HRESULT CoRevokeClassObject(DWORD dwRegister);
ROB_PLATFORM_API HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, COSERVERINFO* pServerInfo,
                                          REFIID riid, LPVOID* ppv);
ROB_PLATFORM_API HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                                          LPVOID* ppv);
// Unloads each loaded server whose DllCanUnloadNow answers S_OK.
ROB_PLATFORM_API void CoFreeUnusedLibraries();
ROB_PLATFORM_API void CoFreeUnusedLibrariesEx(DWORD dwUnloadDelay, DWORD dwReserved);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case; 39 characters with the
// terminator, 0 when cchMax is smaller.
ROB_PLATFORM_API int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
// The string is allocated with CoTaskMemAlloc.
ROB_PLATFORM_API HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
ROB_PLATFORM_API HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz);
// Braced text or a registered ProgID; CO_E_CLASSSTRING otherwise, CLSID_NULL for null.
ROB_PLATFORM_API HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
// Braced text; IID_NULL for null, E_INVALIDARG for text of another length than
// 38 characters, CO_E_IIDSTRING for malformed text of that length.
ROB_PLATFORM_API HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid);
// HKEY_CLASSES_ROOT\<ProgID>\CLSID; CO_E_CLASSSTRING when it is missing or malformed.
ROB_PLATFORM_API HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
// HKEY_CLASSES_ROOT\CLSID\{clsid}\ProgID, allocated with CoTaskMemAlloc.
ROB_PLATFORM_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);
}
