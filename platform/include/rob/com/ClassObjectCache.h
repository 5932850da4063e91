#pragma once
// A module's class objects: one per class of its class table, made on the first
// request under one module-wide lock and kept until the module may be unloaded,
// so that every request (from any thread) gets the same class object.
//
// The cache has no destructor that releases: a module keeps it in
// NeverDestroyed storage (rob/NeverDestroyed.h), and only its unload path
// gives the class objects back: DllCanUnloadNow answering S_OK, and on Windows
// the notification of FreeLibrary. At process exit nothing of it runs.
#include <array>
#include <cstddef>
#include <span>

#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::com {

// What a module knows of one of its classes.
struct ClassEntry {
  const CLSID* clsid;
  // Makes the class object with one reference, the cache's.
  HRESULT (*makeClassObject)(IClassFactory** out) noexcept;
  // The component categories the class implements, registered with it.
  std::span<const GUID> categories{};
};

template <std::size_t N>
class ClassObjectCache {
 public:
  explicit ClassObjectCache(std::span<const ClassEntry, N> classes) noexcept : classes_(classes) {}
  ClassObjectCache(const ClassObjectCache&) = delete;
  ClassObjectCache& operator=(const ClassObjectCache&) = delete;

  // DllGetClassObject: the class object of clsid, asked for riid.
  HRESULT Get(REFCLSID clsid, REFIID riid, void** ppv) noexcept {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    for (std::size_t i = 0; i < N; ++i) {
      if (!IsEqualCLSID(*classes_[i].clsid, clsid)) continue;
      CritSecLock guard(lock_);
      if (!cached_[i]) {
        if (HRESULT hr = classes_[i].makeClassObject(&cached_[i]); FAILED(hr)) {
          cached_[i] = nullptr;
          return hr;
        }
      }
      return cached_[i]->QueryInterface(riid, ppv);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
  }

  // DllCanUnloadNow: when unused() says that nothing holds the module, the
  // cache's references go and the module may be unloaded (S_OK); else S_FALSE.
  // Under the cache's lock, so that no request hands out a class object between
  // the answer and the release.
  template <class Unused>
  HRESULT CanUnloadNow(Unused unused) noexcept {
    CritSecLock guard(lock_);
    if (!unused()) return S_FALSE;
    ReleaseLocked();
    return S_OK;
  }

  // At module unload: the cache's references go.
  void ReleaseAll() noexcept {
    CritSecLock guard(lock_);
    ReleaseLocked();
  }

 private:
  void ReleaseLocked() noexcept {
    for (IClassFactory*& cached : cached_) {
      if (cached) cached->Release();
      cached = nullptr;
    }
  }

  std::span<const ClassEntry, N> classes_;
  CritSec lock_;
  std::array<IClassFactory*, N> cached_{};
};

}  // namespace rob::com
