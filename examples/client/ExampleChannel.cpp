#include "examples/client/ExampleChannel.h"

#include <string>

#include "rob/com/ClassFactory.h"
#include "rob/com/CreateInstance.h"
#include "rob/com/InterfaceMap.h"
#include "rob/owners.h"
#include "robkelvo/RobChannel.h"

namespace example {
namespace {

// A one-interface object on the object template: the template's root gives it
// IUnknown (reference count, QueryInterface over its table, the module lock).
template <class Interface>
class Counted : public Interface {
 public:
  using Interfaces = rob::com::InterfaceList<rob::com::Answer<Interface>>;
  // The example's channel objects are never part of an aggregate.
  static constexpr bool kAggregatable = false;
};

std::wstring Text(BSTR s) { return s ? std::wstring(s, SysStringLen(s)) : std::wstring(); }

void Answer(RobOutParams* reply, HRESULT hr, const std::wstring& text) {
  reply->hr = hr;
  VariantClear(&reply->data);
  reply->data.vt = VT_BSTR;
  reply->data.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// The controller behind the channel answers one request: its program memory.
class ExampleChannel : public Counted<IRobControllerChannel> {
 public:
  HRESULT STDMETHODCALLTYPE Request(RobInParams* pRip, RobOutParams* pResult, BSTR verb, BSTR, BSTR resource,
                                    BSTR) override {
    if (!pResult) return E_POINTER;
    // The example makes synchronous calls only.
    if (pRip && pRip->callType != Sync) return E_NOTIMPL;
    if (Text(verb) == L"GET" && Text(resource) == L"PgmMem")
      Answer(pResult, S_OK, L"-tot_mem 1048576 -used_mem 4096");
    else
      Answer(pResult, kUnknownRequest, L"Unknown request " + Text(verb) + L" " + Text(resource) + L"; ");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Cancel(ULONG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Unsubscribe(RobInParams*, RobOutParams*, ULONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetControllerName(BSTR* pName) override {
    if (!pName) return E_POINTER;
    *pName = SysAllocString(L"Example");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Ping(RobInParams*, RobOutParams* pResult) override {
    if (pResult) pResult->hr = S_OK;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Disconnect() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Subscribe(RobInParams*, RobOutParams*, RobEventParams*, BSTR, BSTR, BSTR, LONG,
                                      ULONG*) override {
    return E_NOTIMPL;
  }
};

class ExampleChannelFactory : public Counted<IRobChannelFactory> {
 public:
  HRESULT STDMETHODCALLTYPE Connect(RobInParams*, RobOutParams* pResult, BSTR, REFIID riid,
                                    void** ppChannel) override {
    if (!pResult || !ppChannel) return E_POINTER;
    const HRESULT hr = rob::com::CreateInstance<ExampleChannel>(nullptr, riid, ppChannel);
    pResult->hr = S_OK;
    return hr;
  }
};

// The channel's class object: the template's class object over the factory.
using ExampleClassObject = rob::com::ClassFactory<ExampleChannelFactory>;

}  // namespace

HRESULT RegisterExampleChannel(DWORD* cookie) {
  // Make gives the class object with one reference, here the example's own.
  IClassFactory* made = nullptr;
  if (HRESULT hr = ExampleClassObject::Make(&made); FAILED(hr)) return hr;
  const auto classObject = rob::ComPtr<IClassFactory>::Attach(made);
  return CoRegisterClassObject(CLSID_RobControllerChannel, classObject.get(), CLSCTX_INPROC_SERVER,
                               REGCLS_MULTIPLEUSE, cookie);
}

void RevokeExampleChannel(DWORD cookie) { CoRevokeClassObject(cookie); }

}  // namespace example
