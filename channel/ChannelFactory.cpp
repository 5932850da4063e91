/*
 * Serves the class object of the virtual controller's channel factory and, through that factory,
 * connects clients to a controller named by URL. The class object comes from one cache shared by
 * the get and can-unload entry points. Connect takes the name out of the URL, binds the
 * controller, creates a channel on it and writes the controller's greeting as the reply.
 */
#include "channel/ChannelFactory.h"

#include <array>
#include <optional>
#include <span>
#include <string>

#include "channel/ComGuard.h"
#include "channel/ControllerChannel.h"
#include "channel/ModuleCount.h"
#include "channel/ReplyRecord.h"
#include "channel/VirtualControllerModule.h"
#include "platform/text/Scan.h"
#include "rob/NeverDestroyed.h"
#include "rob/com/ClassFactory.h"
#include "rob/com/ClassObjectCache.h"
#include "rob/com/CreateInstance.h"

namespace rob::vc {

namespace {

// The controller name of a normal-form URL, or nothing.
std::optional<std::wstring> ControllerNameOf(std::wstring_view url) {
  if (url.empty() || url.find(L'\0') != std::wstring_view::npos) return std::nullopt;
  const std::wstring text(url);
  wchar_t name[64] = {};
  std::int32_t used = -1;
  // "/C1/KELVO" gives the name "C1" and used = 9, the full length. %n does not add to the result,
  // so 1 means only that the name was read; with "/C1/X" or a name over 63 characters, used stays
  // -1.
  if (rob::text::Scan(text.c_str(), L"/%63[^/]/KELVO%n", name, &used) != 1) return std::nullopt;
  // Refuses trailing text: "/C1/KELVO/a" also stops at 9, but its length is 11.
  if (used < 0 || static_cast<std::size_t>(used) != url.size()) return std::nullopt;
  return std::wstring(name);
}

using Cache = com::ClassObjectCache<1>;

const std::array<com::ClassEntry, 1> kClasses{{
    {&CLSID_RobVirtualController, &com::ClassFactory<ChannelFactory>::Make},
}};

// Never destroyed: at process exit no destructor of ours takes the cache's lock
// or releases the class object; DllCanUnloadNow does, when the module may go.
Cache& ClassObjects() noexcept {
  static NeverDestroyed<Cache> cache{std::span<const com::ClassEntry, 1>(kClasses)};
  return cache.get();
}

}  // namespace

HRESULT STDMETHODCALLTYPE ChannelFactory::Connect(RobInParams* pRip, RobOutParams* pResult, BSTR controllerUrl,
                                                  REFIID riid, void** ppChannel) {
  return GuardedCall([&] {
    if (ppChannel == nullptr || pResult == nullptr) return E_POINTER;
    *ppChannel = nullptr;
    if (IsAsync(pRip)) return E_INVALIDARG;
    const std::optional<std::wstring> name = ControllerNameOf(View(controllerUrl));
    if (!name) return E_INVALIDARG;
    const std::shared_ptr<VirtualController> controller = BindController(*name);
    const HRESULT hr =
        com::CreateInstance<ControllerChannel>(nullptr, riid, ppChannel, controller, std::wstring(View(controllerUrl)));
    if (FAILED(hr)) return hr;
    // The channel already exists here, so a failed reply must release it and null the pointer,
    // leaving the caller nothing to free.
    const HRESULT written = WriteReply(pResult, controller->Greeting(), pRip ? pRip->userDef : 0);
    if (FAILED(written)) {
      // Every interface of the channel begins with IUnknown's slots.
      static_cast<IUnknown*>(*ppChannel)->Release();
      *ppChannel = nullptr;
    }
    return written;
  });
}

HRESULT GetVirtualControllerClassObject(REFCLSID clsid, REFIID riid, void** ppv) noexcept {
  return ClassObjects().Get(clsid, riid, ppv);
}

HRESULT VirtualControllerCanUnloadNow() noexcept { return ClassObjects().CanUnloadNow(&ModuleUnused); }

}  // namespace rob::vc
