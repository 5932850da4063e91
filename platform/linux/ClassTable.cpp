// The process-wide class table, and object creation through it. A class that
// is not in the table comes from its registered in-process server.
#include <mutex>
#include <new>
#include <vector>

#include "ServerLoader.h"
#include "rob/platform.h"

namespace {

struct Registration {
  DWORD cookie;
  CLSID clsid;
  IUnknown* object;  // one reference, held until revoked
  DWORD context;
};

// A class object registered for any context serves in-process requests (it is
// in this process); other requests need a context in common.
bool Serves(const Registration& r, DWORD requested) {
  return (requested & CLSCTX_INPROC) != 0 || (requested & r.context) != 0;
}

class ClassTable {
 public:
  static ClassTable& Instance() {
    // Never destroyed: modules may revoke while static objects are torn down.
    static ClassTable* table = new ClassTable;
    return *table;
  }

  HRESULT Register(REFCLSID clsid, IUnknown* object, DWORD context, DWORD& cookie) {
    std::lock_guard lock(mutex_);
    if (++nextCookie_ == 0) ++nextCookie_;
    entries_.push_back(Registration{nextCookie_, clsid, object, context});
    object->AddRef();
    cookie = nextCookie_;
    return S_OK;
  }

  // The registered object, its reference handed over; null when there is none.
  IUnknown* Revoke(DWORD cookie) {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->cookie == cookie) {
        IUnknown* object = it->object;
        entries_.erase(it);
        return object;
      }
    return nullptr;
  }

  // The first registration of clsid that serves the request, with a reference for the caller.
  IUnknown* Find(REFCLSID clsid, DWORD context) {
    std::lock_guard lock(mutex_);
    for (const Registration& r : entries_)
      if (r.clsid == clsid && Serves(r, context)) {
        r.object->AddRef();
        return r.object;
      }
    return nullptr;
  }

 private:
  std::mutex mutex_;
  std::vector<Registration> entries_;
  DWORD nextCookie_ = 0;
};

}  // namespace

extern "C" {

HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD, LPDWORD lpdwRegister) {
  if (!pUnk || !lpdwRegister) return E_INVALIDARG;
  *lpdwRegister = 0;
  try {
    return ClassTable::Instance().Register(rclsid, pUnk, dwClsContext, *lpdwRegister);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CoRevokeClassObject(DWORD dwRegister) {
  // Released outside the table's lock: the object may call back into the runtime.
  IUnknown* object = ClassTable::Instance().Revoke(dwRegister);
  if (!object) return E_INVALIDARG;
  object->Release();
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, COSERVERINFO*, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (IUnknown* object = ClassTable::Instance().Find(rclsid, dwClsContext)) {
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  if (dwClsContext & CLSCTX_INPROC_SERVER) return rob::platform::GetClassObjectFromServer(rclsid, riid, ppv);
  return REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  factory->Release();
  return hr;
}

void CoFreeUnusedLibraries() { rob::platform::FreeUnusedServers(); }

void CoFreeUnusedLibrariesEx(DWORD, DWORD) { rob::platform::FreeUnusedServers(); }

}  // extern "C"
