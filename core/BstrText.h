#pragma once
// Strings built from pieces straight into one new BSTR: one allocation, no
// intermediate buffers, nothing thrown. A null result means memory ran out.
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::core {

inline rob::Bstr JoinText(std::initializer_list<std::wstring_view> pieces) noexcept {
  std::size_t length = 0;
  for (const std::wstring_view piece : pieces) length += piece.size();
  rob::Bstr joined(nullptr, static_cast<UINT>(length));
  if (!joined) return joined;
  wchar_t* at = joined.get();
  for (const std::wstring_view piece : pieces) {
    if (!piece.empty()) std::memcpy(at, piece.data(), piece.size() * sizeof(wchar_t));
    at += piece.size();
  }
  *at = L'\0';
  return joined;
}

// A BSTR's text up to its first terminator (a null BSTR is empty).
inline std::wstring_view TextOf(const wchar_t* s) noexcept { return s ? std::wstring_view(s) : std::wstring_view(); }

}  // namespace rob::core
