// Init: binds the helper object to one controller, or confirms the binding.
//
// A controller URL is "/" + name + "/KELVO", optionally followed by anything;
// the name has 1 to 63 characters and no "/", and "KELVO" is matched exactly.
// The text after "KELVO" is dropped, and that normal form is the only URL the
// channel ever sees. A relative URL ("KELVO/...") is allowed only once bound and
// is read against the bound controller's name.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/BstrText.h"
#include "core/ErrorSite.h"
#include "core/RobKelvoImpl.h"
#include "core/SmartStruct.h"
#include "platform/text/CompiledScan.h"
#include "robkelvo/RobChannel.h"

using rob::core::ErrorSite;
using rob::core::TextOf;

using namespace rob::text::literals;

namespace {

constexpr ErrorSite<> kUrlMissing{L"Init. Invalid URL", 154};
constexpr ErrorSite<> kRelativeWhileUnbound{L"Init. Relative URL only allowed at reinit", 161};
constexpr ErrorSite<const wchar_t*> kBadRelativeUrl{L"Reinit. Bad relative URL %s", 165};
constexpr ErrorSite<const wchar_t*> kUrlNotMatched{L"Init. Invalid URL: %s", 179};
constexpr ErrorSite<> kOtherController{L"Init. Can't reinit to different controller", 197};
constexpr ErrorSite<> kNotConnected{L"Init - Could not connect to controller", 210};
// No memory for the working URL or the binding's strings: reported where the
// binding is made.
constexpr ErrorSite<> kNoMemory{L"", 210};

constexpr std::wstring_view kRelativePrefix = L"KELVO/";

struct ParsedUrl {
  wchar_t name[64];           // 1 to 63 characters
  std::size_t normalLength;   // the URL up to and including "KELVO"
};

// Scans url by the URL grammar: exactly one field, and "%n" reached (it is
// reached only when the literal KELVO matched).
bool ParseControllerUrl(const wchar_t* url, ParsedUrl& parsed) noexcept {
  std::int32_t end = -1;
  const int fields = rob::text::Scan(url, L"/%63[^/]/KELVO%n"_scan, parsed.name, &end);
  if (fields != 1 || end < 0) return false;
  parsed.normalLength = static_cast<std::size_t>(end);
  return true;
}

// Creates the channel component (all class contexts) and opens a channel for the
// normal-form URL. The result is the creation's or Connect's failure, or else the
// controller's own answer in the reply record.
HRESULT OpenChannel(BSTR normalUrl, rob::ComPtr<IRobControllerChannel>& channel) noexcept {
  rob::ComPtr<IRobChannelFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_RobControllerChannel, nullptr, CLSCTX_ALL, rob::IidOf<IRobChannelFactory>(),
                                factory.out_void());
  if (FAILED(hr)) return hr;
  CSmartStruct<RobOutParams> reply;  // its data is cleared unread
  IRobControllerChannel* opened = nullptr;
  hr = factory->Connect(nullptr, reply.get(), normalUrl, rob::IidOf<IRobControllerChannel>(),
                        reinterpret_cast<void**>(&opened));
  if (FAILED(hr)) return hr;  // a failed Connect hands out no channel
  channel = rob::ComPtr<IRobControllerChannel>::Attach(opened);
  return reply->hr;
}

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::Init(BSTR url) {
  const wchar_t* const source = rob::core::kRobKelvoImpl;
  if (url == nullptr || url[0] == L'\0') return ReportError(E_INVALIDARG, source, kUrlMissing);

  const wchar_t* working = url;
  rob::Bstr relative;
  if (url[0] != L'/') {
    if (!IsInitialized()) return ReportError(E_INVALIDARG, source, kRelativeWhileUnbound);
    if (!TextOf(url).starts_with(kRelativePrefix)) return ReportError(E_INVALIDARG, source, kBadRelativeUrl, url);
    relative = rob::core::JoinText({L"/", TextOf(controllerName.get()), L"/", TextOf(url)});
    if (!relative) return ReportError(E_OUTOFMEMORY, source, kNoMemory);
    working = relative.get();
  }

  ParsedUrl parsed;
  if (!ParseControllerUrl(working, parsed)) return ReportError(E_INVALIDARG, source, kUrlNotMatched, url);
  const std::wstring_view normal(working, parsed.normalLength);

  if (IsInitialized()) {
    if (normal == TextOf(ControllerUrl())) return S_OK;
    if (TextOf(parsed.name) != TextOf(controllerName.get())) return ReportError(E_INVALIDARG, source, kOtherController);
    // The same name has the same normal form, so there is nothing to store: the
    // bound URL is never rewritten while requests may be reading it.
    return S_OK;
  }

  rob::Bstr normalUrl(normal.data(), static_cast<UINT>(normal.size()));
  rob::Bstr name(parsed.name);
  if (!normalUrl || !name) return ReportError(E_OUTOFMEMORY, source, kNoMemory);

  rob::ComPtr<IRobControllerChannel> opened;
  const HRESULT hr = OpenChannel(normalUrl.get(), opened);
  // A channel that came back with a failed controller answer is released here.
  if (FAILED(hr)) return ReportError(hr, source, kNotConnected);

  controllerName = std::move(name);
  Bind(std::move(opened), std::move(normalUrl));
  return S_OK;
}
