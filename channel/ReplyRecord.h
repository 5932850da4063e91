#pragma once
// Moving replies into the records of the channel family.
#include <string_view>

#include "channel/ControllerReply.h"
#include "robkelvo/RobTypes.h"

namespace rob::vc {

// A BSTR as text; a null BSTR is an absent (empty) text.
std::wstring_view View(BSTR text);

// Only Sync makes a call synchronous; a null record is synchronous too.
inline bool IsAsync(const RobInParams* pRip) { return pRip != nullptr && pRip->callType != Sync; }

// Fills a record the caller owns without reading what it held ([out]): the
// reply's code, its text as a new BSTR, the call's userDef, reserved 0.
// E_OUTOFMEMORY when the text cannot be allocated (the record is then empty).
HRESULT WriteReply(RobOutParams* record, const Reply& reply, ULONG userDef);

}  // namespace rob::vc
