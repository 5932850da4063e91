#pragma once
// The decoder behind UnpackAllModPossible: reads a "ModpossibleAll" reply into
// records, hands them to a new enumerator and only then writes the list's
// values into the caller's RobRetrievalParams. A failure writes nothing there,
// leaves *ppEnumModulePos null and frees every record already built.
//
// The enumerator class is a template parameter and the name allocator a field of
// ModPossibleDecoding, so that tests can make each step fail; the helper object
// uses CRobEnumModulePos and AllocateModPosName.
#include <algorithm>

#include "core/ErrorSite.h"
#include "core/RobSymbolSearch.h"
#include "enum/RobEnumBuild.h"
#include "execution/ModPossibleReply.h"
#include "rob/platform.h"

namespace rob::execution {

struct ModPossibleDecoding {
  ModPosNameAllocator allocateName = &AllocateModPosName;
};

namespace modpossible_sites {
using rob::core::ErrorSite;
inline constexpr ErrorSite<> kNullArgument{L"", 2000};
inline constexpr ErrorSite<> kNotInitialised{L"Helper used before Initialized", 2006};
inline constexpr ErrorSite<> kNoData{L"UnpackAllModPossible. Empty data", 2011};
inline constexpr ErrorSite<> kEnumNotCreated{L"UnpackAllModPossible. Can't create enum object!", 2026};
inline constexpr ErrorSite<> kNoMemoryForRecords{L"", 2033};
inline constexpr ErrorSite<> kEnumNotInitialised{L"UnpackAllModPossible. Can't initialize the enum object", 2071};
inline constexpr ErrorSite<> kEnumRefusedInterface{L"UnpackAllModPossible. QI failed on enum object", 2079};
}  // namespace modpossible_sites

template <class Enum>
HRESULT DecodeModPossible(CRobSymbolSearch& object, const ModPossibleDecoding& how, VARIANT* var,
                          RobRetrievalParams* pRetPar, typename Enum::Interface** ppEnumModulePos) noexcept {
  namespace sites = modpossible_sites;
  const wchar_t* const source = rob::core::kRobKelvoImpl;
  if (pRetPar == nullptr || ppEnumModulePos == nullptr) return object.ReportError(E_POINTER, source, sites::kNullArgument);
  *ppEnumModulePos = nullptr;
  // The only decoder that needs a bound object.
  if (!object.IsInitialized()) return object.ReportError(E_ABORT, source, sites::kNotInitialised);
  if (var == nullptr || var->vt != VT_BSTR || var->bstrVal == nullptr) {
    return object.ReportError(E_FAIL, source, sites::kNoData);
  }
  const wchar_t* const text = var->bstrVal;

  ModPossibleHeader header{};
  if (const HRESULT hr = ReadModPossibleHeader(object, text, header); FAILED(hr)) return hr;

  rob::RobEnumBuilder<Enum> builder;
  if (const HRESULT hr = builder.Create(); FAILED(hr)) return object.ReportError(hr, source, sites::kEnumNotCreated);

  // A negative count, or one whose array would not fit, is refused like a failed
  // allocation. The count is the controller's word, so the array is sized for
  // no more elements than the text can hold: a reply announcing millions of
  // places in a few bytes fails at its first missing element without claiming
  // gigabytes first.
  ModulePosRecords records;
  if (!rob::RobEnumArrayFits<RobModulePos>(header.count) ||
      FAILED(records.Allocate(std::min<long long>(header.count, ModPossibleTextBound(header.elements))))) {
    return object.ReportError(E_OUTOFMEMORY, source, sites::kNoMemoryForRecords);
  }
  if (const HRESULT hr = ReadModPossibleElements(object, header.elements, header.count, records, how.allocateName);
      FAILED(hr)) {
    return hr;  // records frees the names already made, the builder the enumerator
  }

  if (const HRESULT hr = builder.Adopt(records); FAILED(hr)) {
    return object.ReportError(hr, source, sites::kEnumNotInitialised);
  }
  if (const HRESULT hr = builder.HandOut(ppEnumModulePos); FAILED(hr)) {
    return object.ReportError(hr, source, sites::kEnumRefusedInterface);
  }

  pRetPar->mark = 0;
  pRetPar->cursor.cursor[0] = 0;
  pRetPar->noOfElts = header.count;
  pRetPar->bLast = 1;
  return S_OK;
}

}  // namespace rob::execution
