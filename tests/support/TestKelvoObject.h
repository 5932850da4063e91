#pragma once
// The helper object with an IUnknown of its own, for tests that construct it
// directly with a class version (the shell's public classes wrap the same
// object). It answers every interface the helper object implements, whatever
// its class version; the versioned interface tables are the shell's.
#include <atomic>

#include "core/RobKelvoImpl.h"
#include "rob/owners.h"

namespace rob::testing {

class TestKelvoObject final : public CRobKelvoImpl {
 public:
  static rob::ComPtr<TestKelvoObject> Create(LONG version) {
    return rob::ComPtr<TestKelvoObject>::Attach(new TestKelvoObject(version));
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = Find(iid);
    if (*out == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  explicit TestKelvoObject(LONG version) { classVersion = version; }
  ~TestKelvoObject() override = default;

  void* Find(REFIID iid) {
    if (IsEqualIID(iid, rob::IidOf<IUnknown>())) return Identity();
    if (IsEqualIID(iid, rob::IidOf<IRobKelvo>()) || IsEqualIID(iid, rob::IidOf<IRobKelvo2>()) ||
        IsEqualIID(iid, rob::IidOf<IRobKelvo3>())) {
      return InterfaceOf<IRobKelvo3>();
    }
    if (IsEqualIID(iid, rob::IidOf<IRobExecution>()) || IsEqualIID(iid, rob::IidOf<IRobExecution2>()) ||
        IsEqualIID(iid, rob::IidOf<IRobExecution3>())) {
      return InterfaceOf<IRobExecution3>();
    }
    if (IsEqualIID(iid, rob::IidOf<IRobKelvoSymbolInfo>()) || IsEqualIID(iid, rob::IidOf<IRobKelvoSymbolInfo2>())) {
      return InterfaceOf<IRobKelvoSymbolInfo2>();
    }
    if (IsEqualIID(iid, rob::IidOf<IRobKelvoSymbolSearch>()) ||
        IsEqualIID(iid, rob::IidOf<IRobKelvoSymbolSearch2>())) {
      return InterfaceOf<IRobKelvoSymbolSearch2>();
    }
    if (IsEqualIID(iid, rob::IidOf<IRobHoldToRun>())) return InterfaceOf<IRobHoldToRun>();
    if (IsEqualIID(iid, rob::IidOf<IRobSubscribe>())) return InterfaceOf<IRobSubscribe>();
    if (IsEqualIID(iid, rob::IidOf<IRobModifyAllPositions>())) return InterfaceOf<IRobModifyAllPositions>();
    if (IsEqualIID(iid, rob::IidOf<IRobHelperBase>())) return InterfaceOf<IRobHelperBase>();
    return nullptr;
  }

  std::atomic<ULONG> references_{1};
};

}  // namespace rob::testing
