// UnpackSymbolProperties and UnpackSymbolProperties2: the reply of one symbol
// (an optional format level, then the kind code and the property section) as the
// caller's properties record. Whatever the record held before is overwritten
// without being released: it is a pure out argument.
#include <utility>

#include "core/ErrorSite.h"
#include "core/RobSymbolSearch.h"
#include "symbols/SymbolListDecode.h"
#include "symbols/SymbolParser.h"
#include "symbols/SymbolRecordOwners.h"
#include "symbols/SymbolReplyText.h"

namespace {

using rob::core::ErrorSite;
using rob::core::kRobSymbolSearchImpl;
using rob::symbols::ParseResult;

// A single-symbol reply carries the kind and the properties only.
constexpr int kKindAndProperties = RobSymbolSearchOutput_PropsOnly;

struct PropertiesSites {
  ErrorSite<> nullArgument;
  ErrorSite<> notString;
  ErrorSite<> badLevel;
};
constexpr PropertiesSites kSitesV1{
    {L"", 176}, {L"UnpackSymbolProperties. Empty variant", 180}, {L"UnpackSymbolProperties. Invalid data", 191}};
constexpr PropertiesSites kSitesV2{
    {L"", 47}, {L"UnpackSymbolProperties. Empty variant", 51}, {L"UnpackSymbolProperties. Invalid data", 62}};
constexpr ErrorSite<> kParseFailedV1{L"UnpackSymbolProperties. ParseSymbol failed", 204};
constexpr ErrorSite<> kKindFailedV2{L"UnpackSymbolProperties. ParseSymbol failed", 75};
constexpr ErrorSite<> kPropertiesFailedV2{L"UnpackSymbolProperties. ParseSymbol failed", 83};

// The steps both versions share: the pointers, the string, the count pointer and
// the format level. On success reply stands at the symbol.
HRESULT OpenReply(CRobObjectBase& reporter, const PropertiesSites& sites, VARIANT* var, const void* pProps,
                  ULONG* pCC, rob::symbols::ReplyRange& reply, int& level) noexcept {
  if (pProps == nullptr || pCC == nullptr) return reporter.ReportError(E_POINTER, kRobSymbolSearchImpl, sites.nullArgument);
  if (var == nullptr || var->vt != VT_BSTR || var->bstrVal == nullptr) {
    return reporter.ReportError(E_FAIL, kRobSymbolSearchImpl, sites.notString);
  }
  *pCC = rob::symbols::kNoClientCode;
  reply = rob::symbols::RangeOf(var->bstrVal);
  if (!rob::symbols::ReadFormatLevel(reply, level)) {
    return reporter.ReportError(E_FAIL, kRobSymbolSearchImpl, sites.badLevel);
  }
  return S_OK;
}

}  // namespace

HRESULT STDMETHODCALLTYPE CRobSymbolSearch::UnpackSymbolProperties(VARIANT* var, RobSymbolPropertiesEx* pProps,
                                                                  ULONG* pCC) {
  rob::symbols::ReplyRange reply{};
  int level = 0;
  if (const HRESULT hr = OpenReply(*this, kSitesV1, var, pProps, pCC, reply, level); FAILED(hr)) return hr;
  CSmartStruct<RobSymbol> symbol;
  if (const HRESULT hr = CRobSymbolUtils().ParseSymbol(kKindAndProperties, level, &reply.cursor, reply.end,
                                                       symbol.get());
      FAILED(hr)) {
    return ReportError(ParseResult(hr), kRobSymbolSearchImpl, kParseFailedV1);
  }
  // The caller now owns the block and its strings.
  *pProps = std::exchange(symbol->props, RobSymbolPropertiesEx{});
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CRobSymbolSearch::UnpackSymbolProperties2(VARIANT* var, RobSymbolPropertiesEx2* pProps,
                                                                   ULONG* pCC) {
  rob::symbols::ReplyRange reply{};
  int level = 0;
  if (const HRESULT hr = OpenReply(*this, kSitesV2, var, pProps, pCC, reply, level); FAILED(hr)) return hr;
  const CRobSymbolUtils utils;
  RobSymbolType type = RobSymbolType_NoSymbol;
  if (const HRESULT hr = utils.ParseSymbolKind(kKindAndProperties, &reply.cursor, reply.end, &type); FAILED(hr)) {
    return ReportError(ParseResult(hr), kRobSymbolSearchImpl, kKindFailedV2);
  }
  pProps->Type = type;
  // The second form of the property step: a Variable keeps its task-variable flag.
  if (const HRESULT hr = utils.ParseSymbolProperties(kKindAndProperties, level, &reply.cursor, reply.end, pProps);
      FAILED(hr)) {
    return ReportError(ParseResult(hr), kRobSymbolSearchImpl, kPropertiesFailedV2);
  }
  return S_OK;
}
