#pragma once
// The aggregatable root. Inside an aggregate the outer object's identity is the
// object's identity: every interface of the table passes QueryInterface, AddRef
// and Release on to the outer object. The outer object holds the inner
// controlling unknown, whose own reference count governs the object's life and
// whose QueryInterface answers IUnknown with itself and everything else from the
// class's table.
#include "rob/ModuleLock.h"
#include "rob/guid.h"
#include "rob/platform.h"
#include "rob/com/InterfaceMap.h"
#include "rob/com/ObjectParts.h"
#include "rob/com/RefCount.h"

namespace rob::com {

template <class T>
class ContainedObject final : public T {
 public:
  explicit ContainedObject(IUnknown* outer) : outer_(outer) {}
  ContainedObject(const ContainedObject&) = delete;
  ContainedObject& operator=(const ContainedObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return outer_->QueryInterface(riid, ppv);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return outer_->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return outer_->Release(); }

  IUnknown* Find(REFIID riid) noexcept {
    T* self = this;
    return FindInterface(self, T::Interfaces::template kTable<T>, riid);
  }

 private:
  // Not counted: the outer object owns the aggregate, not the other way round.
  IUnknown* const outer_;
};

template <class T>
class AggregatedObject final : private module::ModuleLockHolder, public IUnknown {
 public:
  explicit AggregatedObject(IUnknown* outer) : contained_(outer) {}
  AggregatedObject(const AggregatedObject&) = delete;
  AggregatedObject& operator=(const AggregatedObject&) = delete;

  HRESULT FinalConstruct() noexcept {
    if (HRESULT hr = lock_.Create(); FAILED(hr)) return hr;
    return RunFinalConstruct<T>(contained_);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    IUnknown* found = IsEqualIID(riid, IidOf<IUnknown>()) ? static_cast<IUnknown*>(this) : contained_.Find(riid);
    *ppv = found;
    if (!found) return E_NOINTERFACE;
    // The inner unknown counts itself; a table interface counts on the outer object.
    found->AddRef();
    return S_OK;
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return refs_.Increment(); }

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = refs_.Decrement();
    if (left == 0) delete this;
    return left;
  }

  // For tests: the helper object inside the aggregate.
  T& Contained() noexcept { return contained_; }

 private:
  ~AggregatedObject() = default;

  RefCount refs_;
  ObjectLock<typename ObjectLockType<T>::type> lock_;
  ContainedObject<T> contained_;
};

}  // namespace rob::com
