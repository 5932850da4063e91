#pragma once
// Reads a string value from the registry, for the lookups of the runtime itself
// (ProgIDs, in-process servers).
#include <string>

#include "rob/platform.h"

namespace rob::platform {

// The default value of root\path as text, REG_SZ or REG_EXPAND_SZ (not expanded).
LSTATUS ReadDefaultString(HKEY root, const std::wstring& path, std::wstring& text);

}  // namespace rob::platform
