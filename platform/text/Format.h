#pragma once
// The formatter for error messages and request argument strings. Both take
// the same conversions: %d %i (signed), %u %x %X (unsigned), each with or
// without "l" and always 32 bits; %c (wchar_t); %s (wide string: const
// wchar_t*, CountedText, std::wstring_view); %%; the flags "-" (left
// justify) and "0" (zero padding), a width, and a precision (".n": minimum
// digits of a number, maximum characters of a string). No floating point.
// They differ as the platform's two functions do:
//   - FormatMessageText follows wsprintfW: a buffer of 1024 characters, the
//     output cut after 1023 and always terminated; a null %s prints "(null)".
//   - FormattedLength / FormatInto build a request's argument string: never
//     cut, so a caller measures, allocates once and formats; a null %s
//     prints nothing (a request carries an absent name as an empty one).
#include <cstddef>

#include "platform/text/FormatArgs.h"
#include "platform/text/FormatString.h"

namespace rob::text {

inline constexpr std::size_t kMessageCapacity = 1024;

namespace detail {
// Writes at most capacity - 1 characters and a terminator (nothing when
// capacity is 0) and returns the length of the whole text.
std::size_t RunFormat(wchar_t* buffer, std::size_t capacity, const wchar_t* format, const FormatArg* args,
                      std::size_t count, const wchar_t* nullText) noexcept;
}  // namespace detail

// Returns the number of characters stored, at most 1023.
template <class... Args>
std::size_t FormatMessageText(wchar_t (&buffer)[kMessageCapacity], MessageFormat<Args...> format,
                              const Args&... args) noexcept {
  if (!format.valid()) {
    buffer[0] = L'\0';
    return 0;
  }
  const FormatArg values[sizeof...(Args) + 1] = {MakeFormatArg(args)..., FormatArg{}};
  const std::size_t length =
      detail::RunFormat(buffer, kMessageCapacity, format.text(), values, sizeof...(Args), L"(null)");
  return length < kMessageCapacity ? length : kMessageCapacity - 1;
}

// The length of the whole text, terminator not counted.
template <class... Args>
std::size_t FormattedLength(RequestFormat<Args...> format, const Args&... args) noexcept {
  if (!format.valid()) return 0;
  const FormatArg values[sizeof...(Args) + 1] = {MakeFormatArg(args)..., FormatArg{}};
  return detail::RunFormat(nullptr, 0, format.text(), values, sizeof...(Args), L"");
}

// Like snprintf: stores at most capacity - 1 characters and a terminator and
// returns the length of the whole text, so a result below capacity means the
// text is complete.
template <class... Args>
std::size_t FormatInto(wchar_t* buffer, std::size_t capacity, RequestFormat<Args...> format,
                       const Args&... args) noexcept {
  if (!format.valid()) {
    if (buffer != nullptr && capacity != 0) buffer[0] = L'\0';
    return 0;
  }
  const FormatArg values[sizeof...(Args) + 1] = {MakeFormatArg(args)..., FormatArg{}};
  return detail::RunFormat(buffer, buffer ? capacity : 0, format.text(), values, sizeof...(Args), L"");
}

}  // namespace rob::text
