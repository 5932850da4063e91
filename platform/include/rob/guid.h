#pragma once
// Interface identities without compiler extensions: every interface type names its
// GUID once through ROB_DECLARE_IID, and code asks for it with rob::IidOf<T>().
#include "rob/platform.h"

namespace rob {

namespace detail {
constexpr unsigned HexDigit(char c) {
  return c >= '0' && c <= '9' ? unsigned(c - '0')
       : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
       : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
       : throw "not a hexadecimal digit in a GUID";
}
constexpr unsigned long long Hex(const char* s, int digits) {
  unsigned long long v = 0;
  for (int i = 0; i < digits; ++i) v = v * 16 + HexDigit(s[i]);
  return v;
}
}  // namespace detail

// Parses "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"; the identities below are constants,
// so a malformed text stops the build.
constexpr GUID MakeGuid(const char (&s)[37]) {
  if (s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') throw "malformed GUID";
  GUID g{};
  g.Data1 = static_cast<decltype(g.Data1)>(detail::Hex(s, 8));
  g.Data2 = static_cast<unsigned short>(detail::Hex(s + 9, 4));
  g.Data3 = static_cast<unsigned short>(detail::Hex(s + 14, 4));
  g.Data4[0] = static_cast<unsigned char>(detail::Hex(s + 19, 2));
  g.Data4[1] = static_cast<unsigned char>(detail::Hex(s + 21, 2));
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<unsigned char>(detail::Hex(s + 24 + 2 * i, 2));
  return g;
}

// Specialised once per interface by ROB_DECLARE_IID.
template <class T>
struct InterfaceId;

template <class T>
constexpr const IID& IidOf() { return InterfaceId<T>::value; }

}  // namespace rob

// Gives the interface type Itf its identity; use at namespace scope, outside any namespace.
#define ROB_DECLARE_IID(Itf, text)                                   \
  template <>                                                        \
  struct rob::InterfaceId<Itf> {                                     \
    static constexpr IID value = rob::MakeGuid(text);                \
  }

ROB_DECLARE_IID(IUnknown, "00000000-0000-0000-c000-000000000046");
ROB_DECLARE_IID(IClassFactory, "00000001-0000-0000-c000-000000000046");
