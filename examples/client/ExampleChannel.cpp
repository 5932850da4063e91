#include "examples/client/ExampleChannel.h"

#include <atomic>
#include <new>
#include <string>

#include "rob/owners.h"
#include "robkelvo/RobChannel.h"

namespace example {
namespace {

// Reference counting and QueryInterface for a one-interface object.
template <class Interface>
class Counted : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, rob::IidOf<IUnknown>()) || IsEqualIID(riid, rob::IidOf<Interface>())) {
      *ppv = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~Counted() = default;

 private:
  std::atomic<ULONG> refs_{1};
};

std::wstring Text(BSTR s) { return s ? std::wstring(s, SysStringLen(s)) : std::wstring(); }

void Answer(RobOutParams* reply, HRESULT hr, const std::wstring& text) {
  reply->hr = hr;
  VariantClear(&reply->data);
  reply->data.vt = VT_BSTR;
  reply->data.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// The controller behind the channel answers one request: its program memory.
class ExampleChannel final : public Counted<IRobControllerChannel> {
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

class ExampleChannelFactory final : public Counted<IRobChannelFactory> {
 public:
  HRESULT STDMETHODCALLTYPE Connect(RobInParams*, RobOutParams* pResult, BSTR, REFIID riid,
                                    void** ppChannel) override {
    if (!pResult || !ppChannel) return E_POINTER;
    *ppChannel = nullptr;
    auto* channel = new (std::nothrow) ExampleChannel;
    if (!channel) return E_OUTOFMEMORY;
    const HRESULT hr = channel->QueryInterface(riid, ppChannel);
    channel->Release();
    pResult->hr = S_OK;
    return hr;
  }
};

class ExampleClassObject final : public Counted<IClassFactory> {
 public:
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* factory = new (std::nothrow) ExampleChannelFactory;
    if (!factory) return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

}  // namespace

HRESULT RegisterExampleChannel(DWORD* cookie) {
  auto classObject = rob::ComPtr<IClassFactory>::Attach(new (std::nothrow) ExampleClassObject);
  if (!classObject) return E_OUTOFMEMORY;
  return CoRegisterClassObject(CLSID_RobControllerChannel, classObject.get(), CLSCTX_INPROC_SERVER,
                               REGCLS_MULTIPLEUSE, cookie);
}

void RevokeExampleChannel(DWORD cookie) { CoRevokeClassObject(cookie); }

}  // namespace example
