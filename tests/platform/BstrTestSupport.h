#pragma once
// Building test strings from (text, length) and reading them back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::test {

// A test operand: a null BSTR, or length characters of text (terminators allowed).
struct BstrText {
  const wchar_t* text;  // null: a null BSTR
  UINT length;
};

inline constexpr BstrText kNullBstr{nullptr, 0};

inline Bstr MakeBstr(const BstrText& t) { return t.text ? Bstr(t.text, t.length) : Bstr(); }

inline std::wstring Contents(BSTR s) { return s ? std::wstring(s, SysStringLen(s)) : std::wstring(); }

// The 32-bit count that the platform keeps just before the first character.
inline uint32_t StoredByteCount(BSTR s) {
  uint32_t count;
  std::memcpy(&count, reinterpret_cast<const char*>(s) - sizeof count, sizeof count);
  return count;
}

}  // namespace rob::test
