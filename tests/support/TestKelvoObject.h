#pragma once
// The helper object on the object template, for tests that construct it
// directly with a class version (the shell's public classes wrap the same
// object). It answers every interface the helper object implements, whatever
// its class version; the versioned interface tables are the shell's.
#include <new>

#include "core/RobKelvoImpl.h"
#include "rob/com/CreateInstance.h"
#include "rob/com/InterfaceMap.h"
#include "rob/owners.h"

namespace rob::testing {

class TestKelvoObject : public CRobKelvoImpl {
  template <class Itf, class Via = Itf>
  using Answer = rob::com::Answer<Itf, Via>;

 public:
  using Interfaces = rob::com::InterfaceList<
      Answer<IRobKelvo, IRobKelvo3>, Answer<IRobKelvo2, IRobKelvo3>, Answer<IRobKelvo3>,
      Answer<IRobExecution, IRobExecution3>, Answer<IRobExecution2, IRobExecution3>, Answer<IRobExecution3>,
      Answer<IRobKelvoSymbolInfo, IRobKelvoSymbolInfo2>, Answer<IRobKelvoSymbolInfo2>,
      Answer<IRobKelvoSymbolSearch, IRobKelvoSymbolSearch2>, Answer<IRobKelvoSymbolSearch2>, Answer<IRobHoldToRun>,
      Answer<IRobSubscribe>, Answer<IRobModifyAllPositions>, Answer<IRobHelperBase>>;

  // Every interface of the helper object begins with IUnknown: declared once
  // more here (the root implements them), so that a call through a
  // TestKelvoObject pointer names one method.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override = 0;
  ULONG STDMETHODCALLTYPE AddRef() override = 0;
  ULONG STDMETHODCALLTYPE Release() override = 0;

  static rob::ComPtr<TestKelvoObject> Create(LONG version) {
    rob::ComPtr<TestKelvoObject> object;
    if (FAILED(rob::com::MakeObject(object, version))) throw std::bad_alloc();
    return object;
  }

 protected:
  explicit TestKelvoObject(LONG version) { classVersion = version; }
  ~TestKelvoObject() = default;
};

}  // namespace rob::testing
