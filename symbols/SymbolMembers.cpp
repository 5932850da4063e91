// GetRoutineParameters and GetRecordComponents: the parameters of a routine and
// the components of a record type, as a list of symbols with every part. They
// use the search resource with a selection of their own and no search options.
//
// Request: Get SearchSymbols "<mark> <count> -URL <url> -Output 15 -SymTyp 128"
// (parameters) or "... -SymTyp 8" (components); the URL goes in without quotes.
// The reply is a list of symbols, read by UnpackSearchSymbols.
#include <string_view>

#include "core/ErrorSite.h"
#include "core/RequestFrame.h"
#include "core/RobSymbolSearch.h"
#include "symbols/RequestTextSafety.h"

namespace {

using namespace rob::core;

constexpr ULONG kNoClientCode = 0xFFFFFFFFu;  // *pCC: no reply ever changes it

// What differs between the two queries: the kinds asked for, the unpack and the lines.
using UnpackList = HRESULT (STDMETHODCALLTYPE IRobKelvoSymbolInfo::*)(VARIANT*, RobRetrievalParams*,
                                                                      IEnumRobSymbol**, ULONG*);
struct Members {
  std::wstring_view selection;  // after the URL
  UnpackList unpack;
  Line sinkCheckLine;
  ErrorSite<> nullArgument;
  Line notInitializedLine;
  ErrorSite<> emptyUrl;
  // Our own check, after the empty URL: a URL with a blank or a control
  // character would split into options. The line is used by no other message.
  ErrorSite<> unsafeUrl;
  Line channelFailureLine;
  Line unpackTraceLine;
  Line controllerErrorLine;
};

constexpr Members kParameters{
    .selection = L" -Output 15 -SymTyp 128",
    .unpack = &IRobKelvoSymbolInfo::UnpackRoutineParameters,
    .sinkCheckLine = 225,
    .nullArgument = {L"", 230},
    .notInitializedLine = 238,
    .emptyUrl = {L"GetRoutineParameters. Empty symbol url", 244},
    .unsafeUrl = {L"GetRoutineParameters. Invalid symbol url", 248},
    .channelFailureLine = 257,
    .unpackTraceLine = 268,
    .controllerErrorLine = 274,
};
constexpr Members kComponents{
    .selection = L" -Output 15 -SymTyp 8",
    .unpack = &IRobKelvoSymbolInfo::UnpackRecordComponents,
    .sinkCheckLine = 294,
    .nullArgument = {L"", 299},
    .notInitializedLine = 307,
    .emptyUrl = {L"GetRecordComponents. Empty symbol URL", 313},
    .unsafeUrl = {L"GetRecordComponents. Invalid symbol URL", 317},
    .channelFailureLine = 326,
    .unpackTraceLine = 336,
    .controllerErrorLine = 342,
};

template <const Members& kMembers>
class MembersRequest final : public UnpackingOperation {
 public:
  static constexpr RequestShape kShape{
      .source = kRobSymbolSearchImpl,
      .verb = words::kSymbolGet,
      .resource = words::kSearchSymbols,
      .sinkCheckLine = kMembers.sinkCheckLine,
      .notInitialized = {L"Helper used before initialized.", kMembers.notInitializedLine},
      .channelFailureLine = kMembers.channelFailureLine,
      .unpackTraceLine = kMembers.unpackTraceLine,
      .controllerErrorLine = kMembers.controllerErrorLine,
      .unpack = UnpackWhen::ReplySucceeded,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");

  MembersRequest(IRobKelvoSymbolInfo2& self, BSTR symbolURL, RobRetrievalParams* pRetPar,
                 IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) noexcept
      : self_(self), symbolURL_(symbolURL), pRetPar_(pRetPar), ppEnumSymbols_(ppEnumSymbols), pCC_(pCC) {}

  CheckResult BeforeInitCheck(RequestContext& ctx) noexcept override {
    if (pCC_ == nullptr || pRetPar_ == nullptr || ppEnumSymbols_ == nullptr) {
      return ctx.Reject(E_POINTER, kMembers.nullArgument);
    }
    *pCC_ = kNoClientCode;
    *ppEnumSymbols_ = nullptr;
    return CheckResult::Pass();
  }
  CheckResult CheckArguments(RequestContext& ctx, RequestText& request) noexcept override {
    const std::wstring_view url = rob::symbols::WholeText(symbolURL_);
    if (url.empty()) return ctx.Reject(E_INVALIDARG, kMembers.emptyUrl);
    if (!rob::symbols::CanStandAlone(url)) return ctx.Reject(E_INVALIDARG, kMembers.unsafeUrl);
    // Both printed signed, as the controller reads them back.
    request.args.AppendFormat(L"%d %d -URL ", static_cast<LONG>(pRetPar_->mark),
                              static_cast<LONG>(pRetPar_->noOfElts));
    request.args.Append(url);
    request.args.Append(kMembers.selection);
    return CheckResult::Pass();
  }
  // Through the object's own interface, as a client would unpack the reply.
  HRESULT Unpack(VARIANT* data) noexcept override {
    return (self_.*kMembers.unpack)(data, pRetPar_, ppEnumSymbols_, pCC_);
  }

 private:
  IRobKelvoSymbolInfo2& self_;
  BSTR symbolURL_;
  RobRetrievalParams* pRetPar_;
  IEnumRobSymbol** ppEnumSymbols_;
  ULONG* pCC_;
};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobSymbolSearch::GetRoutineParameters(RobInParams* pRip, BSTR symbolURL,
                                                                RobRetrievalParams* pRetPar,
                                                                IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) {
  MembersRequest<kParameters> op(*this, symbolURL, pRetPar, ppEnumSymbols, pCC);
  return RunRequest(*this, pRip, op);
}

HRESULT STDMETHODCALLTYPE CRobSymbolSearch::GetRecordComponents(RobInParams* pRip, BSTR symbolURL,
                                                               RobRetrievalParams* pRetPar,
                                                               IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) {
  MembersRequest<kComponents> op(*this, symbolURL, pRetPar, ppEnumSymbols, pCC);
  return RunRequest(*this, pRip, op);
}
