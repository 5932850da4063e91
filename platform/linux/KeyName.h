#pragma once
// Names of registry keys and values: compared without case, and sub-key paths
// split at backslashes.
#include <string>
#include <string_view>
#include <vector>

#include "CaseFold.h"
#include "rob/platform.h"

namespace rob::platform {

inline std::wstring FoldName(std::wstring_view name) {
  std::wstring folded(name);
  for (wchar_t& c : folded) c = FoldChar(c);
  return folded;
}

// "A\B\\C\" gives A, B, C; a path that starts with a backslash is refused, as
// the platform refuses it. A null or empty path gives no names.
inline LSTATUS SplitKeyPath(LPCWSTR path, std::vector<std::wstring>& names) {
  names.clear();
  if (!path || !*path) return ERROR_SUCCESS;
  if (*path == L'\\') return ERROR_BAD_PATHNAME;
  std::wstring_view rest(path);
  while (!rest.empty()) {
    const std::size_t cut = rest.find(L'\\');
    std::wstring_view name = rest.substr(0, cut);
    if (!name.empty()) names.emplace_back(name);
    if (cut == std::wstring_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return ERROR_SUCCESS;
}

}  // namespace rob::platform
