#pragma once
// A reference count and QueryInterface for the small component objects of the
// tests (channels, sinks, counted payloads). Derived lists the interfaces it
// implements; the first one also stands for IUnknown.
#include <atomic>
#include <type_traits>
#include <utility>

#include "rob/guid.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::testing {

template <class Derived, class First, class... Rest>
class ComObject : public First, public Rest... {
 public:
  template <class... Args>
  static rob::ComPtr<Derived> Make(Args&&... args) {
    return rob::ComPtr<Derived>::Attach(new Derived(std::forward<Args>(args)...));
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(iid, rob::IidOf<IUnknown>())) {
      *out = static_cast<IUnknown*>(static_cast<First*>(this));
    } else if (!Find<First, Rest...>(iid, out)) {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }

  // The references held right now, by everyone.
  ULONG References() const { return references_.load(); }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

  // Lets a derived object refuse one of its interfaces for a while.
  virtual bool Answers(REFIID) const { return true; }

 private:
  template <class Itf, class... More>
  bool Find(REFIID iid, void** out) {
    if constexpr (!std::is_same_v<Itf, IUnknown>) {
      if (IsEqualIID(iid, rob::IidOf<Itf>())) {
        if (!Answers(iid)) return false;
        *out = static_cast<Itf*>(this);
        return true;
      }
    }
    if constexpr (sizeof...(More) > 0) return Find<More...>(iid, out);
    return false;
  }

  std::atomic<ULONG> references_{1};
};

}  // namespace rob::testing
