#pragma once
// The values a format takes, and how each C++ type maps onto a kind the
// format can check against its conversions.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/text/IntegerKinds.h"

namespace rob::text {

// A counted wide string, for example a BSTR with its SysStringLen. A null
// data pointer is a null string whatever the length says.
struct CountedText {
  const wchar_t* data;
  std::size_t length;
};

enum class FormatArgKind : std::uint8_t { Unsupported, Signed, Unsigned, Char, String };

template <class T>
inline constexpr bool kIsFormatString =
    std::is_same_v<T, const wchar_t*> || std::is_same_v<T, wchar_t*> || std::is_same_v<T, std::nullptr_t> ||
    std::is_same_v<T, CountedText> || std::is_same_v<T, std::wstring_view> ||
    (std::is_array_v<T> && std::rank_v<T> == 1 && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, wchar_t>);

template <class A>
constexpr FormatArgKind FormatArgKindOf() noexcept {
  using T = std::remove_cvref_t<A>;
  if constexpr (kIsFormatString<T>) return FormatArgKind::String;
  else if constexpr (std::is_same_v<T, wchar_t>) return FormatArgKind::Char;
  else if constexpr (kIsSignedUpTo32<T>) return FormatArgKind::Signed;
  else if constexpr (kIsUnsignedUpTo32<T>) return FormatArgKind::Unsigned;
  else return FormatArgKind::Unsupported;
}

inline constexpr std::size_t kNulTerminated = static_cast<std::size_t>(-1);

// What the formatter receives for one argument once the format has been checked.
struct FormatArg {
  FormatArgKind kind = FormatArgKind::Unsupported;
  union {
    std::int32_t i;
    std::uint32_t u;
    wchar_t c;
    struct {
      const wchar_t* data;  // null: a null string
      std::size_t length;   // kNulTerminated: up to the terminator
    } s;
  };
  constexpr FormatArg() noexcept : i(0) {}
};

template <class A>
FormatArg MakeFormatArg(const A& value) noexcept {
  using T = std::remove_cvref_t<A>;
  FormatArg arg;
  arg.kind = FormatArgKindOf<A>();
  if constexpr (std::is_same_v<T, CountedText>) {
    arg.s = {value.data, value.length};
  } else if constexpr (std::is_same_v<T, std::wstring_view>) {
    arg.s = {value.data() ? value.data() : L"", value.size()};
  } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
    arg.s = {nullptr, 0};
  } else if constexpr (kIsFormatString<T>) {
    arg.s = {static_cast<const wchar_t*>(value), kNulTerminated};
  } else if constexpr (std::is_same_v<T, wchar_t>) {
    arg.c = value;
  } else if constexpr (kIsSignedUpTo32<T>) {
    arg.i = static_cast<std::int32_t>(value);
  } else if constexpr (kIsUnsignedUpTo32<T>) {
    arg.u = static_cast<std::uint32_t>(value);
  }
  return arg;
}

}  // namespace rob::text
