#pragma once
// Interface identities without compiler extensions: every interface type names its
// GUID once through ROB_DECLARE_IID, and code asks for it with rob::IidOf<T>() or
// the constant IID_<T>; on Windows __uuidof(T) gives the same identity.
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

// The platform's own identity of Itf, for __uuidof and so IID_PPV_ARGS, _com_ptr_t
// and WRL's ComPtr: mingw-w64 takes the numbers of the GUID, which are read here
// from the one constant that ROB_DECLARE_IID made from the text.
#if defined(_WIN32) && defined(__MINGW32__)
#define ROB_PLATFORM_UUID(Itf)                                                                              \
  __CRT_UUID_DECL(Itf, rob::InterfaceId<Itf>::value.Data1, rob::InterfaceId<Itf>::value.Data2,              \
                  rob::InterfaceId<Itf>::value.Data3, rob::InterfaceId<Itf>::value.Data4[0],                \
                  rob::InterfaceId<Itf>::value.Data4[1], rob::InterfaceId<Itf>::value.Data4[2],             \
                  rob::InterfaceId<Itf>::value.Data4[3], rob::InterfaceId<Itf>::value.Data4[4],             \
                  rob::InterfaceId<Itf>::value.Data4[5], rob::InterfaceId<Itf>::value.Data4[6],             \
                  rob::InterfaceId<Itf>::value.Data4[7])
#else
#define ROB_PLATFORM_UUID(Itf)
#endif

// The identity of an interface that the platform declares itself (with its own
// IID_ constant and, on Windows, its own __uuidof): only rob::IidOf learns it.
#define ROB_DECLARE_PLATFORM_IID(Itf, text)                          \
  template <>                                                        \
  struct rob::InterfaceId<Itf> {                                     \
    static constexpr IID value = rob::MakeGuid(text);                \
  }

// Gives the interface type Itf of this system its identity, written once: for
// rob::IidOf<Itf>(), as the constant IID_<Itf> on every platform, and on Windows
// for __uuidof(Itf). Use at namespace scope, outside any namespace.
#define ROB_DECLARE_IID(Itf, text)                                   \
  ROB_DECLARE_PLATFORM_IID(Itf, text);                               \
  ROB_PLATFORM_UUID(Itf)                                             \
  inline constexpr IID IID_##Itf = rob::InterfaceId<Itf>::value

ROB_DECLARE_PLATFORM_IID(IUnknown, "00000000-0000-0000-c000-000000000046");
ROB_DECLARE_PLATFORM_IID(IClassFactory, "00000001-0000-0000-c000-000000000046");
