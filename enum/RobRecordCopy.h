#pragma once
// The copy policy of records whose only owned members are strings: a copy takes
// every plain member by value, then duplicates the listed strings in the order
// given (list them in field order); releasing frees those strings.
//
// A null string has nothing to duplicate and fails the copy with E_OUTOFMEMORY,
// like a failed allocation. A failed copy frees the duplicates it made and leaves
// every listed string of the destination null.
#include <cstddef>

#include "enum/RobEnumPolicies.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob {

// A new string with the same length and characters as source (embedded nulls
// included); E_OUTOFMEMORY when source is null or no memory is left.
inline HRESULT RobDuplicateBstr(BSTR source, Bstr& copy) noexcept {
  copy.Reset();
  if (!source) return E_OUTOFMEMORY;
  copy = Bstr(source, SysStringLen(source));
  return copy ? S_OK : E_OUTOFMEMORY;
}

template <RobEnumRecord T, BSTR T::*... Strings>
struct RobStringRecordCopy {
  static_assert(sizeof...(Strings) > 0, "a record without strings needs no copy policy of its own");

  static HRESULT Copy(T& dest, const T& src) noexcept {
    dest = src;                        // the plain members, by value
    ((dest.*Strings = nullptr), ...);  // the strings are not shared
    Bstr copies[sizeof...(Strings)];
    std::size_t next = 0;
    HRESULT hr = S_OK;
    // Field order; nothing more is duplicated after the first failure.
    auto duplicate = [&](BSTR source) {
      if (SUCCEEDED(hr)) hr = RobDuplicateBstr(source, copies[next++]);
    };
    (duplicate(src.*Strings), ...);
    if (FAILED(hr)) return hr;  // copies frees what was duplicated
    next = 0;
    ((dest.*Strings = copies[next++].Detach()), ...);
    return S_OK;
  }

  static void Release(T& record) noexcept {
    ((SysFreeString(record.*Strings), record.*Strings = nullptr), ...);
  }
};

}  // namespace rob
