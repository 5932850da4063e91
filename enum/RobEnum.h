#pragma once
// The enumerator object: RobEnumImpl plus the object root (an atomic reference
// count, a critical section, one module lock for the enumerator's life), the
// internal interface IRobEnumInternal and QueryInterface.
//
// Builders make one with Create (their own reference, count 1), fill it with Init
// and hand it out with QueryPublic; RobEnumBuild.h does the three in one call.
#include <new>

#include "rob/ModuleLock.h"
#include "enum/RobEnumImpl.h"
#include "robkelvo/RobInternal.h"
#include "enum/RobThreadModel.h"
#include "rob/guid.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob {

// The identity parameter of RobEnum for an interface declared with ROB_DECLARE_IID.
template <class Itf>
inline constexpr const IID* RobIidPtr = &InterfaceId<Itf>::value;

// What every enumerator object carries besides its list. It is the first base of
// RobEnum, so it is torn down last: after the records and the owner are released,
// the critical section is deleted and then the module lock is given back.
template <class ThreadModel>
class RobEnumObjectRoot {
 protected:
  RobEnumObjectRoot() = default;
  RobEnumObjectRoot(const RobEnumObjectRoot&) = delete;
  RobEnumObjectRoot& operator=(const RobEnumObjectRoot&) = delete;

  ULONG AddRefRoot() noexcept { return ThreadModel::Increment(refCount_); }
  ULONG ReleaseRoot() noexcept { return ThreadModel::Decrement(refCount_); }

 private:
  module::ModuleLockHolder moduleLock_;
  // Initialised with the object and deleted with it; no enumerator operation
  // enters it, since one enumerator is driven by one thread at a time.
  typename ThreadModel::CriticalSection criticalSection_;
  typename ThreadModel::RefCount refCount_{0};
};

template <class Base, const IID* piid, RobEnumRecord T, class TCopy, class TCompare, class TFilter,
          class ThreadModel = RobMultiThreadModel>
class RobEnum final : private RobEnumObjectRoot<ThreadModel>,
                      public RobEnumImpl<Base, piid, T, TCopy, TCompare, TFilter>,
                      public IRobEnumInternal {
  using Impl = RobEnumImpl<Base, piid, T, TCopy, TCompare, TFilter>;
  using Root = RobEnumObjectRoot<ThreadModel>;

 public:
  static constexpr const IID& InterfaceId() noexcept { return *piid; }

  // A new enumerator with no records, not filtered; out holds the only reference.
  static HRESULT Create(ComPtr<RobEnum>& out) noexcept {
    out = ComPtr<RobEnum>(new (std::nothrow) RobEnum());
    return out ? S_OK : E_OUTOFMEMORY;
  }

  // Asks for the public interface (the hand-out step of a builder).
  HRESULT QueryPublic(Base** out) noexcept { return QueryInterface(*piid, reinterpret_cast<void**>(out)); }

  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IidOf<IUnknown>() || riid == *piid) {
      *ppv = static_cast<Base*>(this);
    } else if (riid == IidOf<IRobEnumInternal>()) {
      *ppv = static_cast<IRobEnumInternal*>(this);
    } else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }

  virtual ULONG STDMETHODCALLTYPE AddRef() override { return Root::AddRefRoot(); }

  virtual ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = Root::ReleaseRoot();
    if (left == 0) delete this;
    return left;
  }

  virtual HRESULT STDMETHODCALLTYPE Clone(Base** ppenum) override {
    if (!ppenum) return E_POINTER;
    *ppenum = nullptr;
    ComPtr<RobEnum> clone;
    HRESULT hr = Create(clone);
    if (FAILED(hr)) return hr;
    hr = clone->InitCloneFrom(*this);
    if (FAILED(hr)) return hr;  // the clone goes with its only reference
    return clone->QueryPublic(ppenum);
  }

  // The number of all records and the first of them, not copied; either pointer
  // may be null.
  virtual HRESULT STDMETHODCALLTYPE GetItemArray(LONG* pCount, void** ppFirst) override {
    if (pCount) *pCount = static_cast<LONG>(Impl::Count());
    if (ppFirst) *ppFirst = Impl::First();
    return S_OK;
  }

 private:
  RobEnum() = default;
  ~RobEnum() = default;
};

}  // namespace rob
