#pragma once
// The symbol enumerator: the enumerator template over RobSymbol records with the
// symbol's own policies. Copies are deep (CRobSymbolUtils::CopySymbol) and records
// go by the release rule; Sort orders by name, then by URL, comparing characters
// by their code values, the same for every mode; the filter keeps every record.
#include <algorithm>
#include <cstdint>

#include "enum/RobEnum.h"
#include "enum/RobEnumPolicies.h"
#include "robkelvo/RobEnumerators.h"
#include "robkelvo/RobSymbolRecords.h"
#include "symbols/SymbolParser.h"

namespace rob {

struct _RobCopyRobSymbol {
  static HRESULT Copy(RobSymbol& dest, const RobSymbol& src) noexcept { return CRobSymbolUtils().CopySymbol(&dest, src); }
  static void Release(RobSymbol& record) noexcept { CRobSymbolUtils().ReleaseSymbol(&record); }
};

// Ordinal comparison of two strings over their whole length (a null string is
// the empty one): negative, 0 or positive.
inline int CompareOrdinal(BSTR a, BSTR b) noexcept {
  const UINT na = SysStringLen(a);
  const UINT nb = SysStringLen(b);
  const UINT n = std::min(na, nb);
  for (UINT i = 0; i < n; ++i) {
    const auto ca = static_cast<std::uint32_t>(a[i]);
    const auto cb = static_cast<std::uint32_t>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

// The controller gives symbols in no order we can rely on; a client that sorts
// wants them by name, and the URL tells apart symbols of the same name.
struct _RobSortRobSymbol {
  static bool OutOfOrder(int /*mode*/, const RobSymbol& first, const RobSymbol& second) noexcept {
    const int byName = CompareOrdinal(first.name, second.name);
    return byName != 0 ? byName > 0 : CompareOrdinal(first.symbolURL, second.symbolURL) > 0;
  }
};

// Keeps every record, whatever the mode.
struct _RobFilterRobSymbol {
  static bool Passes(int /*mode*/, const RobSymbol& /*record*/) noexcept { return true; }
};

using CRobEnumSymbol = RobEnum<IEnumRobSymbol, RobIidPtr<IEnumRobSymbol>, RobSymbol, _RobCopyRobSymbol,
                               _RobSortRobSymbol, _RobFilterRobSymbol, RobMultiThreadModel>;

}  // namespace rob
