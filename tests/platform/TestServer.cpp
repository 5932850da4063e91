// A tiny in-process server for the loader tests: one class, a class object
// that locks the module while it is referenced, and the two entry points.
#include <new>

#include "TestServerIds.h"
#include "rob/platform.h"

namespace {

// Serves one class from a shared library and lets the loader ask when it may be unloaded.
// DllGetClassObject hands out the one static factory, whose CreateInstance makes the objects. Live
// objects, factory references and LockServer calls all count in moduleLocks, and DllCanUnloadNow
// says S_OK only at zero.
LONG volatile moduleLocks = 0;

class ServerObject final : public IUnknown {
 public:
  ServerObject() { InterlockedIncrement(&moduleLocks); }
  ~ServerObject() { InterlockedDecrement(&moduleLocks); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (!IsEqualIID(riid, IID_IUnknown)) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // Kept in a local because refs_ is gone once the object has deleted itself.
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 private:
  // Starts at zero; CreateInstance takes the first reference.
  LONG volatile refs_ = 0;
};

class ServerFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  // Every reference a client holds keeps the module loaded.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&moduleLocks)); }
  // Never deletes: the factory is a static object, and its references exist only as part of the
  // module's count.
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&moduleLocks)); }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // A failed allocation becomes a return code instead of an exception crossing the module
    // boundary.
    auto* object = new (std::nothrow) ServerObject;
    if (!object) return E_OUTOFMEMORY;
    // Holds the object during the query. If the interface is refused, the Release below drops the
    // last reference and deletes the object, which also takes back its module lock.
    object->AddRef();
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) InterlockedIncrement(&moduleLocks);
    else InterlockedDecrement(&moduleLocks);
    return S_OK;
  }
};

ServerFactory factory;

}  // namespace

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualCLSID(rclsid, rob::test::kServerClass)) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(riid, ppv);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return moduleLocks == 0 ? S_OK : S_FALSE; }
