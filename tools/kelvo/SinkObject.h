#pragma once
// The reference count and QueryInterface of the client's sink objects: each
// answers IUnknown and its one sink interface. The channel calls sinks on its
// own threads, so the count is atomic.
#include <atomic>

#include "rob/guid.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::kelvo {

template <class Derived, class Itf>
class SinkObject : public Itf {
 public:
  template <class... Args>
  static rob::ComPtr<Derived> Make(Args&&... args) {
    return rob::ComPtr<Derived>::Attach(new Derived(static_cast<Args&&>(args)...));
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, rob::IidOf<IUnknown>()) || IsEqualIID(iid, rob::IidOf<Itf>())) {
      *out = static_cast<Itf*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }

 protected:
  SinkObject() = default;
  virtual ~SinkObject() = default;

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace rob::kelvo
