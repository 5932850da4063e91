// The symbol searches of IRobKelvoSymbolSearch and IRobKelvoSymbolSearch2 and their
// common body. Each search turns its selection into a text and hands it, with the
// caller's options and paging record, to SearchSymbolsBody, called through the
// object's dispatch table so that a derived class could replace it.
//
// Request: Get SearchSymbols "<mark> <count> <options><selection>", for example
//   0 10 -View 2 -Pos 12,5 -Output 15 -PdfCat 0 -Visi 0 -PerTyp 0 -VarTyp 0 -SymTyp 32
// The reply is a list of symbols, read by UnpackSearchSymbols.
#include <optional>
#include <string_view>

#include "core/ArgumentText.h"
#include "core/ErrorSite.h"
#include "core/RequestFrame.h"
#include "core/RobSymbolSearch.h"
#include "symbols/RequestTextSafety.h"
#include "symbols/SearchOptions.h"

namespace {

using namespace rob::core;
using rob::symbols::CanBeQuoted;
using rob::symbols::CanStandAlone;
using rob::symbols::WholeText;

// Every kind bit set; a kind set above it names kinds the controller does not have.
constexpr ULONG kEveryKind = 32767;
// The kinds that have a data type, and those that have a classification key.
constexpr ULONG kKindsWithDataType = RobSymbolType_Constant | RobSymbolType_Variable | RobSymbolType_Persistent |
                                    RobSymbolType_Parameter | RobSymbolType_Function;
constexpr ULONG kKindsWithKey = RobSymbolType_Atomic | RobSymbolType_Record | RobSymbolType_Alias |
                               RobSymbolType_Function | RobSymbolType_Procedure | RobSymbolType_Trap;
static_assert(kKindsWithDataType == 1264 && kKindsWithKey == 7175);

// A data type whose text begins so is a type URL, sent whole as one.
constexpr std::wstring_view kTypeUrlPrefix = L"KELVO/";

// What one search selects; the parts it does not take stay empty. The text is
// the parts in this order, separated by single blanks.
struct Selection {
  std::optional<std::wstring_view> regExp{};
  std::optional<ULONG> kinds{};
  std::optional<std::wstring_view> dataType{};
  std::optional<ULONG> key{};
  std::optional<LONG> blockTypes{};
};

void AppendSelection(ArgumentText& text, const Selection& s) noexcept {
  const auto separate = [&text] {
    if (!text.view().empty()) text.Append(L" ");
  };
  if (s.regExp) {
    text.Append(L"-RegExp \"");
    text.Append(*s.regExp);
    text.Append(L"\"");
  }
  if (s.kinds) {
    separate();
    text.AppendFormat(L"-SymTyp %d", static_cast<LONG>(*s.kinds));  // at most 32767 here
  }
  if (s.dataType) {
    separate();
    text.Append(s.dataType->starts_with(kTypeUrlPrefix) ? L"-TypURL \"" : L"-DatTyp \"");
    text.Append(*s.dataType);
    text.Append(L"\"");
  }
  if (s.key) {
    separate();
    text.AppendFormat(L"-Key %lu", *s.key);
  }
  if (s.blockTypes) {
    separate();
    text.AppendFormat(L"-Source %d", *s.blockTypes);
  }
}

// The sites of one search operation. The two texts it quotes are refused when
// they would leave their quotes (our own check, lines used by no other message);
// the trace line is appended when the body fails.
struct SearchSites {
  const ErrorSite<ULONG>* unknownKinds;  // null: the search takes no kind set
  const ErrorSite<>* unsafeRegExp;       // null: no regular expression
  const ErrorSite<>* unsafeDataType;     // null: no data type
  LONG traceLine;
};

constexpr ErrorSite<ULONG> kSearchSymbolsKinds{L"CRobSymbolSearch::SearchSymbols. Unknown symbol type %lu", 485};
constexpr ErrorSite<> kSearchSymbolsRegExp{L"CRobSymbolSearch::SearchSymbols. Invalid regular expression", 489};
constexpr ErrorSite<> kSearchSymbolsDataType{L"CRobSymbolSearch::SearchSymbols. Invalid data type", 491};
constexpr ErrorSite<ULONG> kBySymbolTypesKinds{L"SearchSymbolsBySymbolTypes. Unknown symbol type %lu", 515};
constexpr ErrorSite<> kByRegExpRegExp{L"SearchSymbolsByRegularExpression. Invalid regular expression", 531};
constexpr ErrorSite<> kByDataTypeDataType{L"SearchSymbolsByDataType. Invalid data type", 555};
constexpr ErrorSite<> kByDataTypeAndRegExpRegExp{L"SearchSymbolsByDataTypeAndRegExp. Invalid regular expression", 580};
constexpr ErrorSite<> kByDataTypeAndRegExpDataType{L"SearchSymbolsByDataTypeAndRegExp. Invalid data type", 582};
constexpr ErrorSite<ULONG> kSearchSymbols2Kinds{L"CRobSymbolSearch::SearchSymbols. Unknown symbol type %lu", 728};
constexpr ErrorSite<> kSearchSymbols2RegExp{L"CRobSymbolSearch::SearchSymbols2. Invalid regular expression", 733};
constexpr ErrorSite<> kSearchSymbols2DataType{L"CRobSymbolSearch::SearchSymbols2. Invalid data type", 735};

constexpr SearchSites kSearchSymbols{&kSearchSymbolsKinds, &kSearchSymbolsRegExp, &kSearchSymbolsDataType, 498};
constexpr SearchSites kBySymbolTypes{&kBySymbolTypesKinds, nullptr, nullptr, 520};
constexpr SearchSites kByRegularExpression{nullptr, &kByRegExpRegExp, nullptr, 537};
constexpr SearchSites kByDataType{nullptr, nullptr, &kByDataTypeDataType, 561};
constexpr SearchSites kByDataTypeAndRegExp{nullptr, &kByDataTypeAndRegExpRegExp, &kByDataTypeAndRegExpDataType, 587};
constexpr SearchSites kByClassificationKey{nullptr, nullptr, nullptr, 604};
constexpr SearchSites kSearchSymbols2{&kSearchSymbols2Kinds, &kSearchSymbols2RegExp, &kSearchSymbols2DataType, 741};

// The body's own sites.
constexpr ErrorSite<> kNullResultArgument{L"", 655};
constexpr ErrorSite<> kNoSelection{L"SearchSymbolsBody. NULL proparg, internal error", 669};
constexpr LONG kOptionsTraceLine = 673;
// Our own check, after the option checks: the block URL goes in without quotes.
constexpr ErrorSite<> kUnsafeBlockUrl{L"SearchSymbolsBody. Invalid block URL", 677};

constexpr ULONG kNoClientCode = 0xFFFFFFFFu;  // *pCC: no reply ever changes it

class SearchRequest final : public UnpackingOperation {
 public:
  static constexpr RequestShape kShape{
      .source = kRobSymbolSearchImpl,
      .verb = words::kSymbolGet,
      .resource = words::kSearchSymbols,
      .sinkCheckLine = 650,
      .notInitialized = {L"Helper used before initialized.", 663},
      .channelFailureLine = 689,
      .unpackTraceLine = 699,
      .controllerErrorLine = 705,
      .unpack = UnpackWhen::ReplySucceeded,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");

  SearchRequest(IRobKelvoSymbolSearch& self, const RobSymbolSearchProperties& props, const wchar_t* selection,
                RobRetrievalParams* pRetPar, IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) noexcept
      : self_(self), props_(props), selection_(selection), pRetPar_(pRetPar), ppEnumSymbols_(ppEnumSymbols),
        pCC_(pCC) {}

  CheckResult BeforeInitCheck(RequestContext& ctx) noexcept override {
    if (pCC_ == nullptr || pRetPar_ == nullptr || ppEnumSymbols_ == nullptr) {
      return ctx.Reject(E_POINTER, kNullResultArgument);
    }
    *pCC_ = kNoClientCode;
    *ppEnumSymbols_ = nullptr;
    return CheckResult::Pass();
  }

  CheckResult CheckArguments(RequestContext& ctx, RequestText& request) noexcept override {
    if (selection_ == nullptr) return ctx.Reject(E_FAIL, kNoSelection);
    if (const HRESULT hr = ctx.object.CheckSymbolSearchProperties(props_); FAILED(hr)) {
      ctx.object.AppendTrace(ctx.source, kOptionsTraceLine);
      return CheckResult::Deliver(hr);
    }
    if (!CanStandAlone(WholeText(props_.blockURL))) return ctx.Reject(E_INVALIDARG, kUnsafeBlockUrl);
    // Both printed signed, as the controller reads them back.
    request.args.AppendFormat(L"%d %d ", static_cast<LONG>(pRetPar_->mark), static_cast<LONG>(pRetPar_->noOfElts));
    rob::symbols::AppendSearchOptions(request.args, props_);
    request.args.Append(selection_);
    return CheckResult::Pass();
  }

  // Through the object's own interface, as a client would unpack the reply.
  HRESULT Unpack(VARIANT* data) noexcept override {
    return self_.UnpackSearchSymbols(data, pRetPar_, ppEnumSymbols_, pCC_);
  }

 private:
  IRobKelvoSymbolSearch& self_;
  const RobSymbolSearchProperties& props_;
  const wchar_t* selection_;
  RobRetrievalParams* pRetPar_;
  IEnumRobSymbol** ppEnumSymbols_;
  ULONG* pCC_;
};

// One search: its own checks (the kind set first of all, before even the sink
// check, and delivered; then the quoted texts), its selection text, the body
// through the dispatch table, and its trace line when the body fails. The body
// has delivered its error by then, so the sink sees the text without the trace.
// Out arguments stay untouched when one of the search's own checks fails.
HRESULT Search(CRobSymbolSearch& object, const SearchSites& sites, RobInParams* pRip,
               const RobSymbolSearchProperties& props, const Selection& selection, RobRetrievalParams* pRetPar,
               IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) noexcept {
  const auto refuse = [&](const auto& site, const auto&... args) noexcept {
    return object.DeliverError(pRip, object.ReportError(E_INVALIDARG, kRobSymbolSearchImpl, site, args...));
  };
  if (sites.unknownKinds != nullptr && *selection.kinds > kEveryKind) {
    return refuse(*sites.unknownKinds, *selection.kinds);
  }
  if (sites.unsafeRegExp != nullptr && !CanBeQuoted(*selection.regExp)) return refuse(*sites.unsafeRegExp);
  if (sites.unsafeDataType != nullptr && !CanBeQuoted(*selection.dataType)) return refuse(*sites.unsafeDataType);

  ArgumentText text;
  AppendSelection(text, selection);
  // A selection that could not be built reaches the body as none. The body is
  // called through the dispatch table.
  const HRESULT hr = object.SearchSymbolsBody(pRip, props, text.failed() ? nullptr : text.view().data(), pRetPar,
                                              ppEnumSymbols, pCC);
  if (FAILED(hr)) object.AppendTrace(kRobSymbolSearchImpl, sites.traceLine);
  return hr;
}

}  // namespace

HRESULT CRobSymbolSearch::SearchSymbolsBody(RobInParams* pRip, const RobSymbolSearchProperties& props,
                                            const wchar_t* selection, RobRetrievalParams* pRetPar,
                                            IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) {
  SearchRequest op(*this, props, selection, pRetPar, ppEnumSymbols, pCC);
  return RunRequest(*this, pRip, op);
}

HRESULT STDMETHODCALLTYPE CRobSymbolSearch::SearchSymbols(RobInParams* pRip, RobSymbolSearchProperties SearchProps,
                                                         BSTR dataType, ULONG types, BSTR regExp,
                                                         RobRetrievalParams* pRetPar, IEnumRobSymbol** ppEnumSymbols,
                                                         ULONG* pCC) {
  const Selection s{.regExp = WholeText(regExp), .kinds = types, .dataType = WholeText(dataType)};
  return Search(*this, kSearchSymbols, pRip, SearchProps, s, pRetPar, ppEnumSymbols, pCC);
}

HRESULT STDMETHODCALLTYPE CRobSymbolSearch::SearchSymbolsBySymbolTypes(RobInParams* pRip,
                                                                      RobSymbolSearchProperties SearchProps,
                                                                      ULONG types, RobRetrievalParams* pRetPar,
                                                                      IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) {
  const Selection s{.kinds = types};
  return Search(*this, kBySymbolTypes, pRip, SearchProps, s, pRetPar, ppEnumSymbols, pCC);
}

HRESULT STDMETHODCALLTYPE CRobSymbolSearch::SearchSymbolsByRegularExpression(RobInParams* pRip,
                                                                            RobSymbolSearchProperties SearchProps,
                                                                            BSTR regExp, RobRetrievalParams* pRetPar,
                                                                            IEnumRobSymbol** ppEnumSymbols,
                                                                            ULONG* pCC) {
  const Selection s{.regExp = WholeText(regExp)};
  return Search(*this, kByRegularExpression, pRip, SearchProps, s, pRetPar, ppEnumSymbols, pCC);
}

HRESULT STDMETHODCALLTYPE CRobSymbolSearch::SearchSymbolsByDataType(RobInParams* pRip,
                                                                   RobSymbolSearchProperties SearchProps,
                                                                   BSTR dataType, RobRetrievalParams* pRetPar,
                                                                   IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) {
  const Selection s{.kinds = kKindsWithDataType, .dataType = WholeText(dataType)};
  return Search(*this, kByDataType, pRip, SearchProps, s, pRetPar, ppEnumSymbols, pCC);
}

HRESULT STDMETHODCALLTYPE CRobSymbolSearch::SearchSymbolsByDataTypeAndRegExp(RobInParams* pRip,
                                                                            RobSymbolSearchProperties SearchProps,
                                                                            BSTR dataType, BSTR regExp,
                                                                            RobRetrievalParams* pRetPar,
                                                                            IEnumRobSymbol** ppEnumSymbols,
                                                                            ULONG* pCC) {
  const Selection s{.regExp = WholeText(regExp), .kinds = kKindsWithDataType, .dataType = WholeText(dataType)};
  return Search(*this, kByDataTypeAndRegExp, pRip, SearchProps, s, pRetPar, ppEnumSymbols, pCC);
}

HRESULT STDMETHODCALLTYPE CRobSymbolSearch::SearchSymbolsByClassificationKey(RobInParams* pRip,
                                                                            RobSymbolSearchProperties SearchProps,
                                                                            LONG key, RobRetrievalParams* pRetPar,
                                                                            IEnumRobSymbol** ppEnumSymbols,
                                                                            ULONG* pCC) {
  // The key is sent unsigned: -1 goes as 4294967295.
  const Selection s{.kinds = kKindsWithKey, .key = static_cast<ULONG>(key)};
  return Search(*this, kByClassificationKey, pRip, SearchProps, s, pRetPar, ppEnumSymbols, pCC);
}

HRESULT STDMETHODCALLTYPE CRobSymbolSearch::SearchSymbols2(RobInParams* pRip, RobSymbolSearchProperties SearchProps,
                                                          BSTR dataType, ULONG symbolTypes, BSTR regExp,
                                                          ULONG blockTypes, RobRetrievalParams* pRetPar,
                                                          IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) {
  // The block kinds are passed through unchecked.
  const Selection s{.regExp = WholeText(regExp),
                    .kinds = symbolTypes,
                    .dataType = WholeText(dataType),
                    .blockTypes = static_cast<LONG>(blockTypes)};
  return Search(*this, kSearchSymbols2, pRip, SearchProps, s, pRetPar, ppEnumSymbols, pCC);
}
