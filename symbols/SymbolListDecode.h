#pragma once
// The decoder behind UnpackSearchSymbols (and so UnpackRoutineParameters and
// UnpackRecordComponents): reads a list reply into symbol records, hands them to
// a new enumerator and only then writes the page's values into the caller's
// RobRetrievalParams. A failure writes nothing there, returns no enumerator and
// releases every record already parsed.
//
// The enumerator class and the parser's memory are parameters so that tests can
// make each step fail; the helper object uses CRobEnumSymbol and the platform's
// memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/ErrorSite.h"
#include "core/RobObjectBase.h"
#include "enum/RobEnumBuild.h"
#include "rob/platform.h"
#include "symbols/SymbolParser.h"
#include "symbols/SymbolReplyText.h"

namespace rob::symbols {

namespace list_sites {
using rob::core::ErrorSite;
inline constexpr ErrorSite<> kNullArgument{L"", 375};
inline constexpr ErrorSite<> kNotString{L"CRobSymbolSearch::UnpackSearchSymbols. Empty variant", 379};
inline constexpr ErrorSite<> kBadHeader{L"UnpackSearchSymbols. Invalid data", 389};
inline constexpr ErrorSite<> kBadLevel{L"UnpackSearchSymbols. Invalid data", 407};
inline constexpr ErrorSite<> kEnumNotCreated{L"UnpackSearchSymbols. Can't create enum object!", 420};
inline constexpr ErrorSite<> kNoMemoryForRecords{
    L"CRobSymbolSearch::UnpackSearchSymbols. Can't allocate enum object data", 428};
inline constexpr ErrorSite<> kParseFailed{L"UnpackSearchSymbols. ParseSymbol failed", 441};
inline constexpr ErrorSite<> kEnumNotInitialised{L"UnpackSearchSymbols. Can't initialize the enum object", 451};
inline constexpr ErrorSite<> kEnumRefusedInterface{L"CRobSymbolSearch::UnpackSearchSymbols. QI failed on enum object",
                                                   459};
}  // namespace list_sites

inline constexpr ULONG kNoClientCode = 0xFFFFFFFFu;  // *pCC: no reply ever changes it
inline constexpr std::int32_t kLargestOutput = 15;   // the four output bits

// The most symbols that n characters can hold: with any output bit set, every
// symbol has at least one field of at least one character and its ";".
constexpr std::size_t MostSymbolsIn(std::size_t n) noexcept { return n / 2; }

// The parser's E_INVALIDARG (the text is not a symbol) is reported as E_FAIL.
constexpr HRESULT ParseResult(HRESULT hr) noexcept { return hr == E_INVALIDARG ? E_FAIL : hr; }

template <class Enum>
HRESULT DecodeSymbolList(CRobObjectBase& reporter, VARIANT* var, RobRetrievalParams* pRetPar,
                         typename Enum::Interface** ppEnumSymbols, ULONG* pCC,
                         const SymbolMemory& memory = kPlatformMemory) noexcept {
  namespace sites = list_sites;
  const wchar_t* const source = rob::core::kRobSymbolSearchImpl;
  if (pRetPar == nullptr || ppEnumSymbols == nullptr || pCC == nullptr) {
    return reporter.ReportError(E_POINTER, source, sites::kNullArgument);
  }
  if (var == nullptr || var->vt != VT_BSTR || var->bstrVal == nullptr) {
    return reporter.ReportError(E_FAIL, source, sites::kNotString);
  }
  *pCC = kNoClientCode;
  *ppEnumSymbols = nullptr;

  ReplyRange reply = RangeOf(var->bstrVal);
  ListHeader header;
  // An output value outside the four bits is no list the controller sends (the
  // request refuses such a value too); it would make symbols of no text at all.
  if (!ReadListHeader(reply, header) || header.output < 0 || header.output > kLargestOutput) {
    return reporter.ReportError(E_FAIL, source, sites::kBadHeader);
  }
  const auto writePage = [&] {
    pRetPar->mark = header.mark;
    pRetPar->noOfElts = static_cast<LONG>(header.count);
    pRetPar->bLast = header.last != 0 ? 1 : 0;
  };
  if (header.output == 0) {  // no symbol is read, whatever the count says
    writePage();
    return S_OK;
  }
  int level = 0;
  if (!ReadFormatLevel(reply, level)) return reporter.ReportError(E_FAIL, source, sites::kBadLevel);

  rob::RobEnumBuilder<Enum> builder;  // destroys the enumerator on every failure below
  if (const HRESULT hr = builder.Create(); FAILED(hr)) return reporter.ReportError(hr, source, sites::kEnumNotCreated);

  // The count is the controller's word: an array too large for 32 bits is
  // refused, and the array is sized for no more symbols than the rest of the
  // text can hold, so that a reply announcing millions of symbols in a few
  // characters claims nothing large before it fails.
  const std::size_t count = header.count;
  const std::size_t room = MostSymbolsIn(static_cast<std::size_t>(reply.end - reply.cursor));
  typename rob::RobEnumBuilder<Enum>::Records records;
  if (!rob::RobEnumArrayFits<typename Enum::Record>(static_cast<long long>(count)) ||
      FAILED(records.Allocate(static_cast<long long>(std::min(count, room))))) {
    return reporter.ReportError(E_OUTOFMEMORY, source, sites::kNoMemoryForRecords);
  }

  const CRobSymbolUtils utils(memory);
  for (std::size_t i = 0; i < count; ++i) {
    // Past the room the text has run out; the parser would fail there too.
    const HRESULT hr = i < records.size()
                           ? utils.ParseSymbol(header.output, level, &reply.cursor, reply.end, &records[i])
                           : E_INVALIDARG;
    if (FAILED(hr)) return reporter.ReportError(ParseResult(hr), source, sites::kParseFailed);
  }
  // Text after the last symbol is ignored.

  if (const HRESULT hr = builder.Adopt(records); FAILED(hr)) {
    return reporter.ReportError(hr, source, sites::kEnumNotInitialised);
  }
  if (const HRESULT hr = builder.HandOut(ppEnumSymbols); FAILED(hr)) {
    return reporter.ReportError(hr, source, sites::kEnumRefusedInterface);
  }
  writePage();
  return S_OK;
}

}  // namespace rob::symbols
