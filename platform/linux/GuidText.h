#pragma once
// Identities as text: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include "rob/platform.h"

namespace rob::platform {

inline constexpr int kGuidTextChars = 38;  // without the terminator

// Writes the braced upper-case form and a terminator (39 characters).
void FormatBracedGuid(REFGUID guid, OLECHAR* out);
// Exactly the braced form, digits of either case, nothing after it.
bool ParseBracedGuid(LPCOLESTR text, GUID& guid);

}  // namespace rob::platform
