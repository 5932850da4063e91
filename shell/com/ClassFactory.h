#pragma once
// The class object of one class: IClassFactory over CreateInstance<T>. It is made
// once and cached by the module (ClassObjectCache), which holds the first
// reference. Client references lock the module: the count going from 1 to 2 takes
// a module lock, falling from 2 to 1 gives it back.
#include <atomic>
#include <new>

#include "rob/ModuleLock.h"
#include "rob/guid.h"
#include "rob/platform.h"
#include "shell/com/CreateInstance.h"
#include "shell/com/ServerLock.h"

namespace rob::shell {

template <class T>
class ClassFactory final : public IClassFactory {
 public:
  // A new class object holding the module's cache reference.
  static HRESULT Make(IClassFactory** out) noexcept {
    *out = new (std::nothrow) ClassFactory;
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IidOf<IUnknown>()) || IsEqualIID(riid, IidOf<IClassFactory>())) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }

  ULONG STDMETHODCALLTYPE AddRef() override {
    const ULONG count = refs_.fetch_add(1, std::memory_order_relaxed) + 1;
    if (count == 2) module::Lock();
    return count;
  }

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG count = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 1) module::Unlock();
    if (count == 0) delete this;
    return count;
  }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    return shell::CreateInstance<T>(outer, riid, ppv);
  }

  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      shell::LockServer();
    else
      UnlockServer();
    return S_OK;
  }

 private:
  ClassFactory() = default;
  ~ClassFactory() = default;

  std::atomic<ULONG> refs_{1};
};

}  // namespace rob::shell
