#pragma once
// The plain object root: T (a class with an interface table, see InterfaceMap.h)
// with its reference count, QueryInterface over the table, one module lock for
// the object's life and its own lock from final construction on.
#include "enum/RobThreadModel.h"
#include "rob/guid.h"
#include "rob/platform.h"
#include "shell/com/InterfaceMap.h"
#include "shell/com/ObjectParts.h"

namespace rob::shell {

template <class T>
class ComObject final : private ModuleLockSlot, public T {
 public:
  ComObject() { TakeModuleLock(); }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT FinalConstruct() noexcept {
    if (HRESULT hr = lock_.Create(); FAILED(hr)) return hr;
    return RunFinalConstruct<T>(*this);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    constexpr const auto& table = T::Interfaces::template kTable<T>;
    T* self = this;
    IUnknown* found = IsEqualIID(riid, IidOf<IUnknown>()) ? IdentityOf(self, table) : FindInterface(self, table, riid);
    *ppv = found;
    if (!found) return E_NOINTERFACE;
    found->AddRef();
    return S_OK;
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return RobMultiThreadModel::Increment(refs_); }

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = RobMultiThreadModel::Decrement(refs_);
    if (left == 0) delete this;
    return left;
  }

 private:
  ~ComObject() = default;

  RobMultiThreadModel::RefCount refs_{0};
  ObjectLock lock_;
};

}  // namespace rob::shell
