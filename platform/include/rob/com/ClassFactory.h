#pragma once
// The class object of one class: IClassFactory over CreateInstance<T>. It is made
// once and cached by its module (ClassObjectCache), which holds the first
// reference. Client references lock the module: the count going from 1 to 2 takes
// a module lock, falling from 2 to 1 gives it back. LockServer is the guarded
// server lock of ServerLock.h.
#include <new>

#include "rob/ModuleLock.h"
#include "rob/com/CreateInstance.h"
#include "rob/com/InterfaceMap.h"
#include "rob/com/RefCount.h"
#include "rob/com/ServerLock.h"
#include "rob/guid.h"
#include "rob/platform.h"

namespace rob::com {

// The root of a cached class object: the interface table of F, and a reference
// count whose first reference (the cache's) holds no module lock.
template <class F>
class CachedObject final : public F {
 public:
  CachedObject() { refs_.Increment(); }  // the cache's reference
  CachedObject(const CachedObject&) = delete;
  CachedObject& operator=(const CachedObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return QueryTable<F>(this, riid, ppv);
  }

  ULONG STDMETHODCALLTYPE AddRef() override {
    const ULONG count = refs_.Increment();
    if (count == 2) module::Lock();
    return count;
  }

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG count = refs_.Decrement();
    if (count == 1) module::Unlock();
    if (count == 0) delete this;
    return count;
  }

 private:
  ~CachedObject() = default;

  RefCount refs_;
};

template <class T>
class ClassFactory : public IClassFactory {
 public:
  using Interfaces = InterfaceList<Answer<IClassFactory>>;

  // A new class object holding the module's cache reference.
  static HRESULT Make(IClassFactory** out) noexcept {
    *out = new (std::nothrow) CachedObject<ClassFactory>;
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    return com::CreateInstance<T>(outer, riid, ppv);
  }

  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      com::LockServer();
    else
      UnlockServer();
    return S_OK;
  }

 protected:
  ClassFactory() = default;
  ~ClassFactory() = default;
};

}  // namespace rob::com
