// GetSymbolProperties and GetSymbolProperties2: the kind and properties of one
// symbol known by its URL. Each checks its own out pointers first (before even
// the sink check, and delivered), then both share one body.
//
// Request: Get SymbolProperties "<symbol URL>", the URL alone and unchanged.
// The reply is one symbol, read by UnpackSymbolProperties or UnpackSymbolProperties2.
#include "core/ErrorSite.h"
#include "core/RequestFrame.h"
#include "core/RobSymbolSearch.h"
#include "symbols/RequestTextSafety.h"

namespace {

using namespace rob::core;

constexpr ErrorSite<> kEmptyUrl{L"GetSymbolProperties(). Empty symbol URL", 127};
constexpr ULONG kNoClientCode = 0xFFFFFFFFu;  // *pCC: no reply ever changes it

// What differs between the two versions: the record, its unpack, two lines.
struct PropertiesV1 {
  using Record = RobSymbolPropertiesEx;
  static constexpr ErrorSite<> kNullArgument{L"", 102};
  static constexpr LONG kUnpackTraceLine = 149;
  static HRESULT Unpack(IRobKelvoSymbolInfo2& self, VARIANT* data, Record* pProps, ULONG* pCC) noexcept {
    return self.UnpackSymbolProperties(data, pProps, pCC);
  }
};
struct PropertiesV2 {
  using Record = RobSymbolPropertiesEx2;
  static constexpr ErrorSite<> kNullArgument{L"", 32};
  static constexpr LONG kUnpackTraceLine = 153;
  static HRESULT Unpack(IRobKelvoSymbolInfo2& self, VARIANT* data, Record* pProps, ULONG* pCC) noexcept {
    return self.UnpackSymbolProperties2(data, pProps, pCC);
  }
};

template <class Version>
class SymbolPropertiesRequest final : public UnpackingOperation {
 public:
  using Record = typename Version::Record;
  static constexpr RequestShape kShape{
      .source = kRobSymbolSearchImpl,
      .verb = words::kSymbolGet,
      .resource = words::kSymbolProperties,
      .sinkCheckLine = 114,
      .notInitialized = {L"Helper used before initialized.", 121},
      .channelFailureLine = 136,
      .unpackTraceLine = Version::kUnpackTraceLine,
      .controllerErrorLine = 160,
      .unpack = UnpackWhen::ReplySucceeded,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");

  SymbolPropertiesRequest(IRobKelvoSymbolInfo2& self, BSTR symbolURL, Record* pProps, ULONG* pCC) noexcept
      : self_(self), symbolURL_(symbolURL), pProps_(pProps), pCC_(pCC) {}

  CheckResult BeforeSinkCheck(RequestContext& ctx) noexcept override {
    if (pProps_ == nullptr || pCC_ == nullptr) return ctx.Reject(E_POINTER, Version::kNullArgument);
    return CheckResult::Pass();
  }
  CheckResult BeforeInitCheck(RequestContext&) noexcept override {
    *pCC_ = kNoClientCode;
    return CheckResult::Pass();
  }
  CheckResult CheckArguments(RequestContext& ctx, RequestText& request) noexcept override {
    const std::wstring_view url = rob::symbols::WholeText(symbolURL_);
    if (url.empty()) return ctx.Reject(E_INVALIDARG, kEmptyUrl);
    request.args.Append(url);  // the whole argument: nothing follows that it could split
    return CheckResult::Pass();
  }
  HRESULT Unpack(VARIANT* data) noexcept override { return Version::Unpack(self_, data, pProps_, pCC_); }

 private:
  IRobKelvoSymbolInfo2& self_;
  BSTR symbolURL_;
  Record* pProps_;
  ULONG* pCC_;
};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobSymbolSearch::GetSymbolProperties(RobInParams* pRip, BSTR symbolURL,
                                                               RobSymbolPropertiesEx* pProps, ULONG* pCC) {
  SymbolPropertiesRequest<PropertiesV1> op(*this, symbolURL, pProps, pCC);
  return RunRequest(*this, pRip, op);
}

HRESULT STDMETHODCALLTYPE CRobSymbolSearch::GetSymbolProperties2(RobInParams* pRip, BSTR symbolURL,
                                                                RobSymbolPropertiesEx2* pProps, ULONG* pCC) {
  SymbolPropertiesRequest<PropertiesV2> op(*this, symbolURL, pProps, pCC);
  return RunRequest(*this, pRip, op);
}
