#pragma once
// The enumerator object: RobEnumImpl on the one object root of every COM object
// (rob/com/ComObject.h), with the internal interface IRobEnumInternal.
//
// Builders make one with Create (their own reference, count 1), fill it with Init
// and hand it out with QueryPublic; RobEnumBuild.h does the three in one call.
#include "rob/com/CreateInstance.h"
#include "rob/com/InterfaceMap.h"
#include "enum/RobEnumImpl.h"
#include "enum/RobEnumInternal.h"
#include "enum/RobThreadModel.h"
#include "rob/guid.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob {

// The identity parameter of RobEnum for an interface declared with ROB_DECLARE_IID.
template <class Itf>
inline constexpr const IID* RobIidPtr = &InterfaceId<Itf>::value;

// The enumerator class: RobEnumImpl with its interface table (the public
// interface, which is its identity, and IRobEnumInternal). The object root of
// rob/com/ComObject.h gives it the reference count, QueryInterface, one module
// lock for the enumerator's life and its critical section (the thread model's),
// which lives from final construction on and which no enumerator operation
// enters, since one enumerator is driven by one thread at a time.
template <class Base, const IID* piid, RobEnumRecord T, class TCopy, class TCompare, class TFilter,
          class ThreadModel = RobMultiThreadModel>
class RobEnum : public RobEnumImpl<Base, piid, T, TCopy, TCompare, TFilter>, public IRobEnumInternal {
  using Impl = RobEnumImpl<Base, piid, T, TCopy, TCompare, TFilter>;

 public:
  using Interfaces = com::InterfaceList<com::Answer<Base>, com::Answer<IRobEnumInternal>>;
  using CriticalSection = typename ThreadModel::CriticalSection;

  // Both bases begin with IUnknown: declared once more here (the root
  // implements them), so that a call through a RobEnum pointer names one method.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override = 0;
  ULONG STDMETHODCALLTYPE AddRef() override = 0;
  ULONG STDMETHODCALLTYPE Release() override = 0;

  static constexpr const IID& InterfaceId() noexcept { return *piid; }

  // A new enumerator with no records, not filtered; out holds the only reference.
  static HRESULT Create(ComPtr<RobEnum>& out) noexcept { return com::MakeObject(out); }

  // Asks for the public interface (the hand-out step of a builder).
  HRESULT QueryPublic(Base** out) noexcept { return QueryInterface(*piid, reinterpret_cast<void**>(out)); }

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

 protected:
  RobEnum() = default;
  ~RobEnum() = default;
};

}  // namespace rob
