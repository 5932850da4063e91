#pragma once
// The reply of a two-valued state: a literal word, blanks (or none), then a
// token of which at most four non-blank characters are read; text after the
// token is ignored. The two decoders differ in the word, their messages and
// lines, and what they make of the token.
#include <string_view>

#include "core/ErrorSite.h"
#include "core/RobObjectBase.h"
#include "rob/platform.h"

namespace rob::state {

// The token as read: at most four characters and the terminator.
struct StateToken {
  wchar_t text[5] = {};
  std::wstring_view view() const noexcept { return text; }
};

// Scans text (never null) with the decoder's format; the number of fields read.
using StateTokenScan = int (*)(const wchar_t* text, StateToken& token) noexcept;

struct StateReplySites {
  rob::core::ErrorSite<> nullData;
  rob::core::ErrorSite<> notString;
  rob::core::ErrorSite<> nullOutput;
  rob::core::ErrorSite<const wchar_t*> notParsed;  // the whole reply text
};

// The decoder's checks in their order, then the scan. On success token holds
// what was read and *text the whole reply text (empty for a null string), for
// the decoder's own messages.
HRESULT ReadStateToken(CRobObjectBase& reporter, VARIANT* pData, const void* out, const StateReplySites& sites,
                       StateTokenScan scan, StateToken& token, const wchar_t** text) noexcept;

}  // namespace rob::state
