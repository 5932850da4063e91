#include "channel/ChannelFactory.h"

#include <optional>
#include <string>

#include "channel/ComGuard.h"
#include "channel/ControllerChannel.h"
#include "channel/ReplyRecord.h"
#include "platform/text/Scan.h"

namespace rob::vc {

namespace {

// The controller name of a normal-form URL, or nothing.
std::optional<std::wstring> ControllerNameOf(std::wstring_view url) {
  if (url.empty() || url.find(L'\0') != std::wstring_view::npos) return std::nullopt;
  const std::wstring text(url);
  wchar_t name[64] = {};
  std::int32_t used = -1;
  if (rob::text::Scan(text.c_str(), L"/%63[^/]/KELVO%n", name, &used) != 1) return std::nullopt;
  if (used < 0 || static_cast<std::size_t>(used) != url.size()) return std::nullopt;
  return std::wstring(name);
}

class ChannelClass final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualIID(riid, rob::IidOf<IUnknown>()) || IsEqualIID(riid, rob::IidOf<IClassFactory>())) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The class object lives as long as the module: counting would free nothing.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override {
    return GuardedCall([&] {
      if (ppv == nullptr) return E_POINTER;
      *ppv = nullptr;
      if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
      ChannelFactory* factory = new ChannelFactory();
      const HRESULT hr = factory->QueryInterface(riid, ppv);
      factory->Release();
      return hr;
    });
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) ModuleObjectCount().fetch_add(1, std::memory_order_relaxed);
    else ModuleObjectCount().fetch_sub(1, std::memory_order_acq_rel);
    return S_OK;
  }
};

}  // namespace

HRESULT STDMETHODCALLTYPE ChannelFactory::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (IsEqualIID(riid, rob::IidOf<IUnknown>()) || IsEqualIID(riid, rob::IidOf<IRobChannelFactory>())) {
    *ppv = static_cast<IRobChannelFactory*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE ChannelFactory::AddRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG STDMETHODCALLTYPE ChannelFactory::Release() {
  const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

HRESULT STDMETHODCALLTYPE ChannelFactory::Connect(RobInParams* pRip, RobOutParams* pResult, BSTR controllerUrl,
                                                  REFIID riid, void** ppChannel) {
  return GuardedCall([&] {
    if (ppChannel == nullptr || pResult == nullptr) return E_POINTER;
    *ppChannel = nullptr;
    if (IsAsync(pRip)) return E_INVALIDARG;
    const std::optional<std::wstring> name = ControllerNameOf(View(controllerUrl));
    if (!name) return E_INVALIDARG;
    const std::shared_ptr<VirtualController> controller = BindController(*name);
    ControllerChannel* channel = new ControllerChannel(controller, std::wstring(View(controllerUrl)));
    const HRESULT hr = channel->QueryInterface(riid, ppChannel);
    channel->Release();
    if (FAILED(hr)) return hr;
    const HRESULT written = WriteReply(pResult, controller->Greeting(), pRip ? pRip->userDef : 0);
    if (FAILED(written)) {
      // Every interface of the channel begins with IUnknown's slots.
      static_cast<IUnknown*>(*ppChannel)->Release();
      *ppChannel = nullptr;
    }
    return written;
  });
}

IClassFactory* ChannelClassObject() {
  static ChannelClass classObject;
  return &classObject;
}

}  // namespace rob::vc
