/*
 * Ties COM initialisation and a class object registration to one object's lifetime, and supplies a
 * class object whose CreateInstance queries one held object instead of making a new one. COM is
 * initialised before registering, and the destructor undoes the two in reverse.
 */
#include "tests/support/ClassRegistration.h"

#include "tests/support/ComObject.h"

namespace rob::testing {

namespace {

class SingletonClassObject final : public ComObject<SingletonClassObject, IClassFactory> {
 public:
  explicit SingletonClassObject(IUnknown* object) : object_(object) {}

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return object_->QueryInterface(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  rob::ComPtr<IUnknown> object_;
};

}  // namespace

ClassRegistration::ClassRegistration(REFCLSID clsid, IClassFactory* classObject)
    : initialised_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {
  result_ = CoRegisterClassObject(clsid, classObject, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
}

ClassRegistration::~ClassRegistration() {
  if (SUCCEEDED(result_)) CoRevokeClassObject(cookie_);
  // S_FALSE, meaning this thread was already initialised, also counts as success and needs its own
  // CoUninitialize; a failed call such as RPC_E_CHANGED_MODE must not be balanced.
  if (SUCCEEDED(initialised_)) CoUninitialize();
}

rob::ComPtr<IClassFactory> MakeSingletonClassObject(IUnknown* object) {
  auto classObject = SingletonClassObject::Make(object);
  return rob::ComPtr<IClassFactory>(classObject.get());
}

}  // namespace rob::testing
