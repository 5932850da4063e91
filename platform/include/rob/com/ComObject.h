#pragma once
// The object root of every COM object of ours: T (a class with an interface
// table, see InterfaceMap.h) with its reference count, QueryInterface over the
// table, one module lock for the object's life and its own lock from final
// construction on. T declares no IUnknown method of its own; its constructor
// and destructor may be protected. Objects are made with CreateInstance or
// MakeObject (CreateInstance.h), never on the stack.
#include <utility>

#include "rob/ModuleLock.h"
#include "rob/com/InterfaceMap.h"
#include "rob/com/ObjectParts.h"
#include "rob/com/RefCount.h"
#include "rob/guid.h"
#include "rob/platform.h"

namespace rob::com {

// ModuleLockHolder is the first base, so it is destroyed last: the module lock
// goes back only after the whole object, T's destructor included, is gone.
template <class T>
class ComObject final : private module::ModuleLockHolder, public T {
 public:
  template <class... Args>
  explicit ComObject(Args&&... args) : T(std::forward<Args>(args)...) {}
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT FinalConstruct() noexcept {
    if (HRESULT hr = lock_.Create(); FAILED(hr)) return hr;
    return RunFinalConstruct<T>(*this);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return QueryTable<T>(this, riid, ppv);
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return refs_.Increment(); }

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = refs_.Decrement();
    if (left == 0) delete this;
    return left;
  }

 private:
  ~ComObject() = default;

  RefCount refs_;
  ObjectLock<typename ObjectLockType<T>::type> lock_;
};

}  // namespace rob::com
